// Which web pages may read the server's answers: the browser build of the game runs on a page of
// its own origin and asks this server from there. Browsers let a page read an answer from
// another origin only when the answer names the page's origin. Nothing is named by default;
// the operator lists the page origins (--cors-origin).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace seaserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// "scheme://host[:port]" in lower case, as browsers send it; false (with a reason) for anything
// else: a path, a user, a wildcard, a scheme other than http or https.
bool normalizeOrigin(const std::string& origin, std::string& out, std::string* error);

// A comma-separated list of origins, added to `out` normalised; false on the first bad one.
bool parseOrigins(const std::string& list, std::vector<std::string>& out, std::string* error);

// The headers an answer carries for a request whose Origin header is `requestOrigin` (empty:
// none sent). `preflight`: an OPTIONS request asking before the real one. Only an allowed origin
// gets an allow header; whenever origins are configured, caches are told the answer varies.
HeaderList corsHeaders(const std::vector<std::string>& allowed, const std::string& requestOrigin, bool preflight);

}  // namespace seaserver
