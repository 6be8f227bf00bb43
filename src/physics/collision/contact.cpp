/*
 * Packs contacts into two flat buffers, and keeps a few distinct ones for each pair of items. A
 * node's contacts are a run at the tail of the contact buffer, so only the last node can grow or
 * be undone. Appending opens or merges a node, then adds points one by one; when either buffer is
 * full, that node goes and its shapes are remembered.
 */
#include "physics/collision/contact.h"

namespace {

/// Squared distances below which two points count as one.
constexpr float same_node_point = 0.001f;
constexpr float same_pair_point = 0.005f;

/// Cosines above which two normals count as one.
constexpr float same_node_normal = 0.99f;
constexpr float same_pair_normal = 0.996f;

} // namespace

void GColBuffers::AppendNode(GColShape& a, GColShape& b, unsigned count, const GColCtcInfo& info)
{
    if (!OpenNode(a, b, info))
        return;
    for (const GColContact& contact : info.contacts.first(count))
        if (!AddToLastNode(contact))
            return;
}

void GColBuffers::AppendMergeNode(GColShape& a, GColShape& b, unsigned count, const GColCtcInfo& info)
{
    // Dropping a node frees its contacts, so the next polygon of the same shapes could fit and
    // leave a partial node.
    if (dropped_a == &a && dropped_b == &b)
        return;
    if (!MergeIntoLastNode(a, b, info) && !OpenNode(a, b, info))
        return;

    for (const GColContact& contact : info.contacts.first(count)) {
        // Read again for each point, as the run grows: the points of one call are also compared
        // with each other.
        const std::span<const GColContact> known = GetContacts(nodes[node_count - 1]);
        const bool is_new = std::none_of(known.begin(), known.end(), [&](const GColContact& other) {
            return nVector::Dist2(other.point, contact.point) < same_node_point;
        });
        if (is_new && !AddToLastNode(contact))
            return;
    }
}

bool GColBuffers::OpenNode(GColShape& a, GColShape& b, const GColCtcInfo& info)
{
    if (node_count == nodes.size()) {
        dropped_a = &a;
        dropped_b = &b;
        return false;
    }
    nodes[node_count++] = {&a, &b, info.normal, info.depth, contact_count, 0};
    return true;
}

bool GColBuffers::AddToLastNode(const GColContact& contact)
{
    GColNode& node = nodes[node_count - 1];
    if (contact_count == contacts.size()) {
        dropped_a = node.a;
        dropped_b = node.b;
        // Frees the whole run: with room for 10 contacts and a run that starts at 7, a fourth
        // point sets the count back to 7.
        contact_count = node.first_contact;
        --node_count;
        return false;
    }
    contacts[contact_count++] = contact;
    ++node.contact_count;
    return true;
}

bool GColBuffers::MergeIntoLastNode(const GColShape& a, const GColShape& b, const GColCtcInfo& info)
{
    if (node_count == 0)
        return false;
    GColNode& node = nodes[node_count - 1];
    if (node.a != &a || node.b != &b || !(node.normal.Dot(info.normal) > same_node_normal))
        return false;

    node.normal = (node.normal + info.normal).Normalize();
    node.depth = (node.depth + info.depth) * 0.5f;
    return true;
}

void GColPair::StoreContact(const nVector& point, const nVector& normal, float depth)
{
    if (count == max_contacts)
        return;
    // Both must match, so one point touched from two directions keeps a contact for each.
    for (unsigned i = 0; i < count; ++i)
        if (nVector::Dist2(points[i], point) < same_pair_point && normals[i].Dot(normal) > same_pair_normal)
            return;

    points[count] = point;
    normals[count] = normal;
    depths[count++] = depth;
}
