/*
 * Draws the contacts of the world, and its awake bodies in a grey that shows how near they are to
 * sleep; `size` scales the markers.
 */
#include "engine/device/renderer.h"
#include "foundation/math/color.h"
#include "physics/collision/contact.h"
#include "physics/dynamics/world.h"

namespace {

constexpr float contact_cross_size = 0.025f;
constexpr float normal_length = 0.1f;
constexpr float body_cross_size = 0.05f;

} // namespace

void Tau::DBG_Contact(nRenderer& renderer, float size) const
{
    for (const GColNode& node : GetNodes()) {
        // Turned to point up whichever body comes first in the node.
        const nVector upwards = node.normal.y < 0 ? node.normal.Reverse() : node.normal;
        for (const GColContact& contact : GetContacts(node)) {
            renderer.DrawCross(contact.point, contact_cross_size * size);
            renderer.Line3D(contact.point, contact.point + upwards * size * normal_length, &nColor::Red);
        }
    }
}

void Tau::DBG_Body(nRenderer& renderer, float size) const
{
    for (const TauItem* body : awake_bodies.Each<TauItem>()) {
        // The shade falls from 1 to 0 as the counter nears `time_to_sleep * frequency`; halfway it
        // is 0.5.
        const float grey = 1 - static_cast<float>(body->sleep_counter) / (time_to_sleep * frequency);
        const nColor color(grey, grey, grey);
        renderer.DrawCross(body->pivot * body->orientation.AsMatrix3() + body->position, body_cross_size * size,
                           &color);
    }
}
