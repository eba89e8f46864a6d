// The signature of a server request: the MD5 hex of the reversed MD5 hex of the signed text,
// where the signed text is the device id followed by the request's action word. The game
// makes it and the server checks it with the same code.
#pragma once
#include <string>

namespace apisign {

std::string sign(const std::string& text);
std::string signedText(const std::string& deviceId, const std::string& action);
std::string signRequest(const std::string& deviceId, const std::string& action);
// Compares in time independent of where the texts first differ.
bool verifyRequest(const std::string& deviceId, const std::string& action, const std::string& signature);

}  // namespace apisign
