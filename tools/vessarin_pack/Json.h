#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vessarin::pack
{
/** A JSON value whose object members keep their insertion order, so the meta text is written in
    exactly the order the model is assembled (readers walk objects in text order). */
class Json
{
public:
    enum class Kind { null, boolean, number, text, array, object };

    Json() = default;
    Json (bool value);
    Json (double value);
    Json (int value);
    Json (const char* value);
    Json (std::string value);

    static Json array();
    static Json array (const std::vector<double>& values);
    static Json object();

    /** Appends to an array. */
    Json& push (Json value);
    /** Adds or replaces an object member; returns the member. */
    Json& set (const std::string& key, Json value);
    /** The member of an object, or null when absent. */
    const Json* find (const std::string& key) const;

    Kind kind() const noexcept { return kind_; }
    double number() const noexcept { return number_; }
    const std::string& text() const noexcept { return text_; }
    const std::vector<Json>& items() const noexcept { return items_; }
    const std::vector<std::pair<std::string, Json>>& members() const noexcept { return members_; }

    /** Compact text; numbers in their shortest round-trip form, independent of the locale. */
    std::string dump() const;

private:
    void write (std::string& out) const;

    Kind kind_ = Kind::null;
    bool boolean_ = false;
    double number_ = 0.0;
    std::string text_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};
} // namespace vessarin::pack
