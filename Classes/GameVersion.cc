// Placeholder translation unit while the game library has no classes yet.
namespace game_placeholder { int unused = 0; }
