#include "foundation/nml/tag.h"

#include "foundation/nml/encoding.h"
#include "foundation/system/log.h"

#include <algorithm>

namespace {

std::uint32_t Encode(nMetaTag::Binary encoding, const void* data, std::uint32_t size, std::uint8_t* to,
                     std::uint32_t capacity)
{
    const auto* from = static_cast<const std::uint8_t*>(data);
    switch (encoding) {
    case nMetaTag::Binary::UU: return nAsciiEncoder::UUEncode(from, size, to, capacity);
    case nMetaTag::Binary::YEnc: return nAsciiEncoder::yEncode(from, size, to, capacity);
    }
    return 0;
}

} // namespace

nMetaTag::nMetaTag(const char* tag_name) : type(Type::Empty)
{
    name = tag_name;
}

nMetaTag::nMetaTag(const char* tag_name, const char* value) : nMetaTag(tag_name)
{
    SetString(value);
}

nMetaTag::nMetaTag(const char* tag_name, int value) : nMetaTag(tag_name)
{
    SetInt(value);
}

nMetaTag::nMetaTag(const char* tag_name, float value) : nMetaTag(tag_name)
{
    SetFloat(value);
}

nMetaTag::~nMetaTag()
{
    // Scripts can build trees of any depth, so descendants are adopted rather than destroyed by recursion.
    while (auto* child = static_cast<nMetaTag*>(children.GetTail())) {
        children.Splice(child->children);
        children.Delete(child);
    }
}

std::uint32_t nMetaTag::GetBinarySize() const
{
    return binary ? binary->raw_size : 0;
}

bool nMetaTag::GetBinaryData(void* buffer, std::uint32_t size) const
{
    if (!buffer || !binary)
        return false;

    auto* const to = static_cast<std::uint8_t*>(buffer);
    const auto decode = binary->encoding == Binary::UU ? nAsciiEncoder::UUDecode : nAsciiEncoder::yDecode;
    const auto decoded = decode(binary->bytes.data(), static_cast<std::uint32_t>(binary->bytes.size()), to, size);
    if (decoded >= std::min(size, binary->raw_size))
        return true;

    std::fill(to + decoded, to + size, 0);
    return false;
}

std::span<const std::uint8_t> nMetaTag::GetEncodedBinary() const
{
    return binary ? binary->bytes : std::span<const std::uint8_t>();
}

nMetaTag::Binary nMetaTag::GetEncoding() const
{
    return binary ? binary->encoding : Binary::UU;
}

void nMetaTag::Become(Type new_type)
{
    text.Empty();
    binary.reset();
    type = new_type;
}

void nMetaTag::Free()
{
    Become(Type::None);
}

void nMetaTag::SetEmpty()
{
    Become(Type::Empty);
}

void nMetaTag::SetList()
{
    Become(Type::List);
}

void nMetaTag::SetInt(int value)
{
    Become(Type::Int);
    integer = value;
}

void nMetaTag::SetFloat(float value)
{
    Become(Type::Float);
    real = value;
}

void nMetaTag::SetText(Type new_type, std::string_view value)
{
    nString copy(value); // `value` may lie in the text that is about to go.
    Become(new_type);
    text = std::move(copy);
}

void nMetaTag::SetString(const char* value)
{
    if (value)
        SetText(Type::String, value);
    else
        Free();
}

void nMetaTag::SetString(std::string_view value)
{
    SetText(Type::String, value);
}

void nMetaTag::SetShortcut(std::string_view path)
{
    SetText(Type::Shortcut, path);
}

void nMetaTag::SetBinary(const void* data, std::uint32_t size, Binary encoding)
{
    const std::uint32_t length = Encode(encoding, data, size, nullptr, 0);
    if (length == 0) {
        LOG_WARNING << "NULL size ASCII encoded binary tag '" << name << "'.";
        Free();
        return;
    }

    std::vector<std::uint8_t> encoded(length);
    Encode(encoding, data, size, encoded.data(), length);
    SetEncodedBinary(encoded, size, encoding);
}

void nMetaTag::SetEncodedBinary(std::span<const std::uint8_t> encoded, std::uint32_t raw_size, Binary encoding)
{
    EncodedBytes copy{{encoded.begin(), encoded.end()}, raw_size, encoding};
    Become(Type::Binary);
    binary = std::make_unique<EncodedBytes>(std::move(copy));
}

nMetaTag* nMetaTag::AddChild(std::unique_ptr<nMetaTag>&& child, nMetaTag* ref, bool before)
{
    if (!child || !TakesChildren() || (ref && !children.Belong(ref)))
        return nullptr;

    nMetaTag* const linked = child.release();
    if (!ref)
        children.Add(linked);
    else if (before)
        children.Before(linked, ref);
    else
        children.After(linked, ref);
    type = Type::List;
    return linked;
}

int nMetaTag::DeleteChildren(const char* child_name)
{
    const int former_count = children.GetCount();
    for (nMetaTag* child : children.Each<nMetaTag>())
        if (!child_name || child->name.View() == child_name)
            children.Delete(child);
    return former_count - children.GetCount();
}

std::unique_ptr<nMetaTag> nMetaTag::CloneValue() const
{
    auto clone = std::make_unique<nMetaTag>();
    clone->name = name;
    clone->type = type;
    clone->text = text;
    if (type == Type::Int)
        clone->integer = integer;
    else if (type == Type::Float)
        clone->real = real;
    else if (binary)
        clone->binary = std::make_unique<EncodedBytes>(*binary);
    return clone;
}

std::unique_ptr<nMetaTag> nMetaTag::Clone(bool deep) const
{
    auto root = CloneValue();
    std::vector<std::pair<const nMetaTag*, nMetaTag*>> pending;
    if (deep)
        pending.emplace_back(this, root.get());

    while (!pending.empty()) {
        const auto [source, clone] = pending.back();
        pending.pop_back();
        if (source->TakesChildren())
            for (const nMetaTag& child : source->Children())
                pending.emplace_back(&child, clone->AddChild(child.CloneValue()));
    }
    return root;
}
