#pragma once
// One flat JSON object written key by key, in the order given, laid out as
// the program's lines have always been: {"key": value, "key": value}. Every
// key, string and whole number is made by the JSON library the readers use,
// so what is written and what is read cannot drift apart (a string's quotes,
// backslashes, control bytes and invalid UTF-8 included).
#include <string>

namespace files {

class JsonObject {
public:
    JsonObject& text(const std::string& key, const std::string& value);
    JsonObject& integer(const std::string& key, long long value);
    JsonObject& boolean(const std::string& key, bool value);
    JsonObject& null(const std::string& key);
    // A fraction with this many decimals ("%.3f"); throws std::invalid_argument
    // for a value that is not finite (JSON has no such number).
    JsonObject& fixed(const std::string& key, double value, int decimals);
    // A number whose text is made elsewhere ("4.6e-08"); throws
    // std::invalid_argument when the text is not one JSON number.
    JsonObject& number(const std::string& key, const std::string& numberText);
    // The whole object, without a newline.
    std::string str() const { return out_ + "}"; }

private:
    void key(const std::string& k);
    std::string out_ = "{";
};

}  // namespace files
