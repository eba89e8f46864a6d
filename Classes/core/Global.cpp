#include "core/Global.h"

#include "core/Singleton.h"

// The holder has no behaviour; this unit keeps one instance of the accessor in the library.
template class Singleton<Global>;
