/*
 * Answers an HTTP request with one static file or a short plain-text error. WebFileResponse checks
 * the method, lets WebFilePath turn the target into a path under the root, opens that file and
 * labels it by WebFileType. A refused target and a file that cannot be opened get the same 404. No
 * state is kept between calls, and each response turns keep-alive off, so the connection is meant
 * to end with it.
 */
#include "platform/net/web_files.h"

#include <array>
#include <utility>

namespace hokm::net {

namespace http = boost::beast::http;

std::string WebFilePath(const std::string& root, std::string_view target) {
  // Without a root there is nothing to serve, and every target comes out as not found.
  if (root.empty()) return {};
  // Cuts off query and fragment: "/a.js?v=2" becomes "/a.js". With neither present the search
  // gives npos and the whole target stays.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target.front() != '/') return {};
  if (target.find('\\') != std::string_view::npos || target.find('\0') != std::string_view::npos)
    return {};
  // Every segment is checked, so no spelling of ".." walks out of the root.
  for (std::size_t start = 1; start <= target.size();) {
    std::size_t end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view segment = target.substr(start, end - start);
    // For "/a/../b" the segments are "a" and then "..", where it stops. Percent escapes are
    // refused and not decoded, so a file whose name needs one cannot be fetched.
    if (segment == ".." || segment == "." || segment.find('%') != std::string_view::npos) return {};
    start = end + 1;
  }
  std::string path = root;
  // The target brings its own leading slash, so "/www" and "/www/" as root give the same path.
  if (!path.empty() && path.back() == '/') path.pop_back();
  path += target;
  if (path.back() == '/') path += "index.html";
  return path;
}

std::string_view WebFileType(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".ico", "image/x-icon"},
  }};
  for (const auto& [suffix, type] : kTypes) {
    // The length is compared first because the unsigned subtraction would wrap for a path shorter
    // than the suffix. The match is case-sensitive, so ".PNG" gets the fallback type.
    if (path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix)
      return type;
  }
  return "application/octet-stream";
}

namespace {

http::message_generator Plain(http::status status, const http::request<http::empty_body>& request,
                              std::string text) {
  http::response<http::string_body> response{status, request.version()};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.keep_alive(false);
  response.body() = std::move(text);
  // Derives Content-Length from the body, so it has to come after the body is set.
  response.prepare_payload();
  return response;
}

}  // namespace

http::message_generator WebFileResponse(const std::string& root,
                                        const http::request<http::empty_body>& request) {
  if (request.method() != http::verb::get && request.method() != http::verb::head)
    return Plain(http::status::method_not_allowed, request, "GET only\n");
  const std::string path = WebFilePath(root, request.target());
  if (path.empty()) return Plain(http::status::not_found, request, "not found\n");
  boost::beast::error_code error;
  http::file_body::value_type file;
  file.open(path.c_str(), boost::beast::file_mode::scan, error);
  if (error) return Plain(http::status::not_found, request, "not found\n");
  // Read now, because the GET branch moves the file into the response before it sets the length.
  const auto size = file.size();
  if (request.method() == http::verb::head) {
    http::response<http::empty_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, WebFileType(path));
    // HEAD has no body but must announce the length GET would send, so it is set by hand.
    response.content_length(size);
    response.keep_alive(false);
    return response;
  }
  http::response<http::file_body> response{std::piecewise_construct,
                                           std::make_tuple(std::move(file)),
                                           std::make_tuple(http::status::ok, request.version())};
  response.set(http::field::content_type, WebFileType(path));
  // The build changes under the same names; a phone must not keep an old page with a new .wasm.
  response.set(http::field::cache_control, "no-cache");
  response.content_length(size);
  response.keep_alive(false);
  return response;
}

}  // namespace hokm::net
