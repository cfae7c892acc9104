/*
 * Supplies the GLSL text for a lit, instanced mesh program and a textured quad program. The bodies
 * carry no version line, so a dialect's header has to go ahead of them before compiling.
 */
#include "platform/gl/shaders.h"

namespace platform::gl {

// GLSL wants the version directive ahead of any other code. ES fragment shaders have no default
// float precision, hence the extra line there.
std::string ShaderHeader(GlslDialect dialect) {
    return dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

// A mat4 attribute fills four locations and a mat3 three, so the instance data sits at 2 to 5, 6
// to 8 and 9; the vertex setup must match. The local position goes through untransformed, for
// comparison with the mesh's box.
const char* const kLitVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: the world matrix, the normal matrix and the colour.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec3 vLocalPosition;
flat out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vLocalPosition = aPosition;
    vWorldPosition = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// For edge darkening, q runs from 0 at the box's centre to 1 at its faces, and nearEdge is the
// middle of its three values. On a face the largest is 1, so the middle one nears 1 only close to
// an edge: (1, 0.9, 0.2) gives 0.9 and a factor of about 0.88, and from 0.97 on it is 0.72. A
// point light at half its range keeps (1 - 0.5) squared, a quarter.
const char* const kLitFragmentBody = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec3 vLocalPosition;
flat in vec4 vColor;
// The mesh's box: edges of box-shaped meshes are shaded a little darker,
// so neighbouring cubes of one colour stay apart.
uniform vec3 uBoundsCenter;
uniform vec3 uBoundsExtents;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uOrthographic;
// xyz: the direction the light travels (w = 0) or its position (w = 1).
uniform vec4 uLight;
uniform vec3 uLightColor;   // colour times intensity
uniform float uLightRange;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 toEye = uOrthographic > 0.5 ? -uCameraForward : normalize(uCameraPosition - vWorldPosition);
    // A mesh without normals faces the viewer.
    vec3 n = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) : toEye;
    vec3 toLight;
    float reach = 1.0;
    if (uLight.w < 0.5) {
        toLight = -normalize(uLight.xyz);
    } else {
        vec3 d = uLight.xyz - vWorldPosition;
        float distance = length(d);
        toLight = d / max(distance, 1e-4);
        reach = clamp(1.0 - distance / max(uLightRange, 1e-4), 0.0, 1.0);
        reach *= reach;
    }
    float diffuse = max(dot(n, toLight), 0.0) * reach;
    vec3 halfway = normalize(toLight + toEye);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), 48.0) * 0.18 * reach : 0.0;
    vec3 q = abs((vLocalPosition - uBoundsCenter) / max(uBoundsExtents, vec3(1e-4)));
    float nearEdge = q.x + q.y + q.z - max(q.x, max(q.y, q.z)) - min(q.x, min(q.y, q.z));
    float edge = 1.0 - 0.28 * smoothstep(0.84, 0.97, nearEdge);
    vec3 rgb = vColor.rgb * (uAmbient + uLightColor * diffuse) * edge + uLightColor * highlight;
    fragColor = vec4(rgb, vColor.a);
}
)";

const char* const kQuadVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aDistanceField;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out float vDistanceField;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDistanceField = aDistanceField;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// A distance of 0.5 is the glyph's outline, with larger values inside. If fwidth gives 0.02,
// coverage ramps from 0.486 to 0.514. The 1e-3 floor keeps smoothstep's two limits apart where the
// distance is flat.
const char* const kQuadFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in float vDistanceField;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = 1.0;
    if (vDistanceField > 0.5) {
        float distance = texture(uAtlas, vUv).r;
        // About one screen pixel of soft edge, whatever the text's size.
        float edge = max(fwidth(distance) * 0.7, 1e-3);
        coverage = smoothstep(0.5 - edge, 0.5 + edge, distance);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace platform::gl
