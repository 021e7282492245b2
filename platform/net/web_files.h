#pragma once
// The answer of the WebSocket door to a plain HTTP request: one file of the web root, or an
// error page. Only GET and HEAD of a path inside the root are served.
#include <boost/beast/http.hpp>
#include <string>
#include <string_view>

namespace hokm::net {

// The file a request target names under `root` ("/" is "/index.html"); empty when the target
// is not a plain path inside the root (a ".." segment, a back-slash, a NUL byte, no leading '/').
std::string WebFilePath(const std::string& root, std::string_view target);
// The media type a browser needs for the file (WebAssembly is only compiled as it streams in
// when it comes as application/wasm).
std::string_view WebFileType(std::string_view path);

boost::beast::http::message_generator WebFileResponse(
    const std::string& root,
    const boost::beast::http::request<boost::beast::http::empty_body>& request);

}  // namespace hokm::net
