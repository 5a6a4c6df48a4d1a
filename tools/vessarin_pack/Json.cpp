/*
 * Builds a tree of JSON values and writes it as compact text. The kind chosen at construction
 * decides which field write() reads, and push() and set() do not change it, so they belong on
 * values made by array() and object(). dump() starts one string, and write() appends to it
 * recursively through items and members.
 */
#include "Json.h"

#include "NumberFormat.h"

namespace vessarin::pack
{
Json::Json (bool value) : kind_ (Kind::boolean), boolean_ (value) {}
Json::Json (double value) : kind_ (Kind::number), number_ (value) {}
Json::Json (int value) : kind_ (Kind::number), number_ (value) {}
// Without this overload a string literal would convert to bool, since that built-in conversion
// wins over one to std::string.
Json::Json (const char* value) : kind_ (Kind::text), text_ (value) {}
Json::Json (std::string value) : kind_ (Kind::text), text_ (std::move (value)) {}

Json Json::array()
{
    Json j;
    j.kind_ = Kind::array;
    return j;
}

Json Json::array (const std::vector<double>& values)
{
    Json j = array();
    for (double v : values)
        j.push (v);
    return j;
}

Json Json::object()
{
    Json j;
    j.kind_ = Kind::object;
    return j;
}

// The returned reference lasts only until the next push, which may move the items.
Json& Json::push (Json value)
{
    items_.push_back (std::move (value));
    return items_.back();
}

Json& Json::set (const std::string& key, Json value)
{
    // Replacing a member keeps its place: tailTemplate in Meta.cpp sets "Q" several times, and it
    // stays ahead of "l_in_delay_ms".
    for (auto& member : members_)
        if (member.first == key)
            return member.second = std::move (value);
    members_.emplace_back (key, std::move (value));
    return members_.back().second;
}

const Json* Json::find (const std::string& key) const
{
    for (auto& member : members_)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

std::string Json::dump() const
{
    std::string out;
    write (out);
    return out;
}

namespace
{
void writeText (std::string& out, const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    // Bytes are read as unsigned so that those of UTF-8 characters, 0x80 and up, are copied as
    // they are instead of looking negative and being escaped as control characters.
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char> (c);
        }
        else if (c < 0x20)
        {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += static_cast<char> (c);
    }
    out += '"';
}
} // namespace

void Json::write (std::string& out) const
{
    switch (kind_)
    {
        case Kind::null:    out += "null"; break;
        case Kind::boolean: out += boolean_ ? "true" : "false"; break;
        case Kind::number:  out += formatShortest (number_); break;
        case Kind::text:    writeText (out, text_); break;
        case Kind::array:
        {
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i)
            {
                if (i > 0)
                    out += ',';
                items_[i].write (out);
            }
            out += ']';
            break;
        }
        case Kind::object:
        {
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i)
            {
                if (i > 0)
                    out += ',';
                writeText (out, members_[i].first);
                out += ':';
                members_[i].second.write (out);
            }
            out += '}';
            break;
        }
    }
}
} // namespace vessarin::pack
