/*
 * Turns a URL's query into the options that the hosts share, in two passes. The first splits the
 * text at '&' and '=', decodes each piece and looks its name up; the second hands the values to
 * the options' own parsers in the order written. Splitting comes before decoding, so an escaped
 * '&' or '=' stays part of its name or value.
 */
#include "hosts/web/web_options.h"

#include <optional>
#include <vector>

#include "hosts/common/option_values.h"

namespace web {

namespace {

// Gives -1 for anything but a hex digit, which is how Decode tells a real escape from a lone '%'.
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
            // For "%3A" this is 3 * 16 + 10 = 58, a ':'; the index then steps over both digits.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool ParseQuery(std::string_view query, host::CommonOptions& options, std::string& error)
{
    // Values from an earlier parse are dropped, even when this one fails.
    options = host::CommonOptions{};
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    // Every parameter's name first: an unknown one is named before a bad value.
    struct Parameter {
        const host::CommonOption* option;
        std::optional<std::string> value;  // none: no '='
    };
    std::vector<Parameter> parameters;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t equals = piece.find('=');
        const std::string name = Decode(piece.substr(0, equals));
        const host::CommonOption* option = host::FindCommonOption(name);
        if (option == nullptr) {
            error = "unknown parameter " + host::Quoted(name);
            return false;
        }
        // "frames" without '=' fails here, while "frames=" goes on as an empty value for the
        // option to judge.
        if (equals == std::string_view::npos) {
            if (option->takesValue) {
                error = name + " needs a value";
                return false;
            }
            parameters.push_back({option, std::nullopt});
        } else {
            parameters.push_back({option, Decode(piece.substr(equals + 1))});
        }
    }
    for (const auto& [option, value] : parameters) {
        // An empty value counts too: "no-mouse=" is refused.
        if (!option->takesValue && value) {
            error = std::string(option->name) + " takes no value";
            return false;
        }
        // Options applied before a failing one stay set.
        if (!option->apply(option->name, value.value_or(""), options, error)) return false;
    }
    return true;
}

}  // namespace web
