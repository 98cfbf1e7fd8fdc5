#include "files/JsonObject.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace files {

namespace {
// Invalid UTF-8 is written as U+FFFD instead of failing the whole line.
std::string dumped(const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

void JsonObject::key(const std::string& k) {
    if (out_.size() > 1) out_ += ", ";
    out_ += dumped(k);
    out_ += ": ";
}

JsonObject& JsonObject::text(const std::string& k, const std::string& value) {
    key(k);
    out_ += dumped(value);
    return *this;
}

JsonObject& JsonObject::integer(const std::string& k, long long value) {
    key(k);
    out_ += dumped(value);
    return *this;
}

JsonObject& JsonObject::boolean(const std::string& k, bool value) {
    key(k);
    out_ += dumped(value);
    return *this;
}

JsonObject& JsonObject::null(const std::string& k) {
    key(k);
    out_ += dumped(nullptr);
    return *this;
}

JsonObject& JsonObject::fixed(const std::string& k, double value, int decimals) {
    if (!std::isfinite(value)) throw std::invalid_argument("\"" + k + "\" is not a finite number");
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return number(k, buf);
}

JsonObject& JsonObject::number(const std::string& k, const std::string& numberText) {
    const nlohmann::json v = nlohmann::json::parse(numberText, nullptr, /*allow_exceptions=*/false);
    // The text itself is written (a fixed number of decimals is kept), once
    // the library has taken the whole of it as a number.
    if (v.is_discarded() || !v.is_number() || numberText.find_first_of(" \t\r\n") != std::string::npos)
        throw std::invalid_argument("\"" + k + "\" is not a JSON number: '" + numberText + "'");
    key(k);
    out_ += numberText;
    return *this;
}

}  // namespace files
