/*
 * Rewrites a URL query as the "--name=value" arguments of a command line and hands them to
 * host::ParseHostOptions, which checks the values and fills the options. Names must first be in
 * one of two lists, so any other name is refused here, before the host parser sees it. The query
 * is split at '&' and '=' before anything is decoded, so an encoded %26 or %3D stays part of its
 * name or value.
 */
#include "hosts/web/web_options.h"

#include <array>
#include <vector>

namespace web {

namespace {

constexpr std::array<std::string_view, 6> ValueParameters = {"time", "frames", "adapter", "cpu", "xms-kb", "heap-kb"};
constexpr std::array<std::string_view, 2> FlagParameters = {"no-mouse", "no-xms"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (const std::string_view known : names) {
        if (known == name) return true;
    }
    return false;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which Decode uses as its test before
// it consumes an escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space and %XX a byte; a '%' without two hex digits stays as it is.
std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // For %3A this is 3 * 16 + 10 = 58, a ':'. The two digits are skipped here and the '%'
            // by the loop itself.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

bool ParseQuery(std::string_view query, host::HostOptions& options, std::string& error)
{
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // After the last piece the query becomes empty, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t equals = piece.find('=');
        const std::string name = Decode(piece.substr(0, equals));
        const bool hasValue = equals != std::string_view::npos;
        if (Contains(ValueParameters, name)) {
            if (!hasValue) {
                error = name + " needs a value";
                return false;
            }
            args.push_back("--" + name + "=" + Decode(piece.substr(equals + 1)));
        } else if (Contains(FlagParameters, name)) {
            // A value given to a flag is passed on rather than dropped, so that the host parser
            // can refuse it: no-mouse=1 becomes --no-mouse=1.
            args.push_back(hasValue ? "--" + name + "=" + Decode(piece.substr(equals + 1)) : "--" + name);
        } else {
            error = "unknown parameter " + Quoted(name);
            return false;
        }
    }
    if (host::ParseHostOptions(args, options, error)) return true;
    // The host options name themselves as on a command line; here they are parameters.
    if (error.rfind("--", 0) == 0) error.erase(0, 2);
    return false;
}

}  // namespace web
