/*
 * Builds a plane from a point and a normal, transforming both on request before `d` is derived
 * from them.
 */
#include "foundation/math/plane.h"

void nPlane::Set(const nVector* new_point, const nVector& new_normal, const nMatrix4* transform)
{
    point = new_point ? *new_point : nVector();
    normal = new_normal;
    if (transform) {
        // `Apply` multiplies the translation by the point's w, so a w of 0 would leave the point
        // unmoved.
        if (new_point)
            transform->Apply(&point, &point);
        else
            point = transform->GetTranslation();
        normal = transform->ApplyRotation(normal);
    }
    d = -point.Dot(normal);
}
