// Changing the bytes of NML mostly breaks its syntax, and the readers behind the parser see nothing new. Targets that
// link this file have the tree changed instead.

#include "foundation/nml/parser.h"

#include <algorithm>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

using Type = nMetaTag::Type;

constexpr int edge_integers[] = {0, 1, -1, 2, 3, 4, 7, 12, 255, 256, 65535, 65536, 1'000'000, INT32_MAX, INT32_MIN};
constexpr float edge_floats[] = {0, 1e-6f, 0.5f, 1, -1, 100, 1e5f, 1e8f, 1e12f, 1e20f, -1e20f, 3e38f, -3e38f};

/// How many bytes a value may grow by at once.
constexpr std::size_t growth = 32;
/// One change in this many is made to the bytes after all.
constexpr unsigned byte_change_period = 10;

/// Changes the bytes as libFuzzer would those of a whole input, dictionary included.
std::string MutateBytes(std::string bytes, std::size_t max_size)
{
    const std::size_t size = bytes.size();
    bytes.resize(max_size);
    bytes.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), size, max_size));
    return bytes;
}

class Tree {
public:
    Tree(const std::uint8_t* data, std::size_t size, unsigned seed) : random(seed)
    {
        if (nMetaParser::LoadText({reinterpret_cast<const char*>(data), size}, file))
            for (nMetaTag& root : file.Roots(false))
                Collect(root);
    }

    bool IsEmpty() const { return places.empty(); }

    /// Changes a few values, or else removes, repeats or moves one tag.
    void Mutate()
    {
        const Place place = Pick(places);
        switch (random() % 8) {
        case 0: place.parent->DeleteChildren(nString(place.tag->name).c_str()); break;
        case 1: place.parent->AddChild(place.tag->Clone(), place.tag); break;
        case 2: Graft(*this); break;
        case 3: place.tag->name = Pick(places).tag->name; break;
        default:
            for (unsigned count = 1 + random() % 8; count > 0; --count)
                MutateValue(*Pick(places).tag);
        }
    }

    /// Copies a tag of `donor` into a tag that is named like its parent.
    void Graft(const Tree& donor)
    {
        const Place from = Pick(donor.places);
        std::vector<Place> matches;
        std::copy_if(places.begin(), places.end(), std::back_inserter(matches),
                     [&](const Place& place) { return place.parent->name == from.parent->name; });
        const Place to = Pick(matches.empty() ? places : matches);
        to.parent->AddChild(from.tag->Clone(), to.tag, random() % 2 == 0);
    }

    /// Returns the size of the text; 0 when it does not fit.
    std::size_t Store(std::uint8_t* data, std::size_t max_size) const
    {
        const std::string text = nMetaParser::SaveText(file).value_or("");
        if (text.size() > max_size)
            return 0;
        std::copy(text.begin(), text.end(), data);
        return text.size();
    }

private:
    struct Place {
        nMetaTag* parent;
        nMetaTag* tag;
    };

    void Collect(nMetaTag& parent)
    {
        for (nMetaTag& tag : parent.Children()) {
            places.push_back({&parent, &tag});
            Collect(tag);
        }
    }

    template <typename Choices>
    auto Pick(const Choices& choices) -> std::remove_cvref_t<decltype(choices[0])>
    {
        return choices[random() % std::size(choices)];
    }

    void MutateValue(nMetaTag& tag)
    {
        switch (tag.GetType()) {
        case Type::Int:
        case Type::Float: return MutateNumber(tag);
        case Type::String: return MutateString(tag);
        case Type::Binary: return MutateBinary(tag);
        default: return;
        }
    }

    /// Integers stand for floats in many files.
    void MutateNumber(nMetaTag& tag)
    {
        if (tag.GetType() == Type::Float || random() % 4 == 0)
            tag.SetFloat(Pick(edge_floats));
        else
            tag.SetInt(Pick(edge_integers));
    }

    void MutateString(nMetaTag& tag)
    {
        const char* other = Pick(places).tag->GetString();
        const std::string text = tag.GetString();
        tag.SetString(other ? std::string(other) : MutateBytes(text, text.size() + growth));
    }

    /// The size stays, since counts elsewhere have to agree with it.
    static void MutateBinary(nMetaTag& tag)
    {
        const std::size_t size = std::min<std::size_t>(tag.GetBinarySize(), tag.GetEncodedBinary().size());
        if (size == 0)
            return;
        std::string bytes(size, '\0');
        tag.GetBinaryData(bytes.data(), size);
        bytes = MutateBytes(bytes, size);
        bytes.resize(size);
        tag.SetBinary(bytes.data(), size, tag.GetEncoding());
    }

    std::minstd_rand random;
    nMetaFile file;
    std::vector<Place> places; ///< Every tag but the roots.
};

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned seed)
{
    if (seed % byte_change_period != 0) {
        if (Tree tree(data, size, seed); !tree.IsEmpty()) {
            tree.Mutate();
            if (const std::size_t new_size = tree.Store(data, max_size))
                return new_size;
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data, std::size_t size, const std::uint8_t* other,
                                                 std::size_t other_size, std::uint8_t* out, std::size_t max_size,
                                                 unsigned seed)
{
    Tree tree(data, size, seed);
    const Tree donor(other, other_size, seed);
    if (tree.IsEmpty() || donor.IsEmpty())
        return 0;
    tree.Graft(donor);
    return tree.Store(out, max_size);
}
