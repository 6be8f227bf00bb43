/*
 * Gives scripts conversions between directions, Euler angles and matrices. Both functions that
 * start from a direction build the same basis with FromOrthonormalBasis, so the angles of one
 * describe the rotation that the other returns.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"

void RegisterMatrixBinding(ScriptApi& api)
{
    api.BeginArea("Matrices");
    api.Function("MatrixToEuler", ".xi", "The rotation's Euler angles in radians, in the given rotation order.",
                 &nMatrix3::AsEuler);
    // AsEuler gets no rotation order here, while MatrixToEuler passes on the one the script chose.
    api.Function("EulerFromDirection", ".x", "The Euler angles that turn the z axis along a direction.",
                 [](nVector direction) { return nMatrix3::FromOrthonormalBasis(direction).AsEuler(); });
    api.Function("RotationMatrixFromDirection", ".x", "The rotation that turns the z axis along a direction.",
                 [](nVector direction) { return nMatrix3::FromOrthonormalBasis(direction); });
    api.Function("TransformationMatrix", ".xxxx", "The transform of a translation, Euler angles, a scale and a pivot.",
                 [](nVector translation, nVector angles, nVector scale, nVector pivot) {
                     return nMatrix4::TransformationMatrix(translation, angles, scale, pivot);
                 });
}
