#pragma once
// Our effect files: a header of parameter lines, then GLSL 330 sections.
// See data/shaders/README.md for the format.

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace plat::gl {

struct EffectParam {
    std::string name;
    bool texture = false;
    int vertexSlot = -1;   // 0..3 when the float rides on the vertices
    GLint location = -1;
    float value = 0.0f;
    int textureHandle = -1;
    int unit = 0;
};

struct Effect {
    GLuint program = 0;
    bool valid = false;
    std::vector<EffectParam> params;
    float vertexValues[4] = {0, 0, 0, 0};  // current values of the per-vertex floats

    EffectParam* find(const char* name);
};

// Parses and compiles `source` (`label` names it in messages). Problems are
// printed on stdout and leave the effect invalid.
Effect buildEffect(const std::string& source, const std::string& label);
void destroyEffect(Effect& effect);

// Vertex attribute locations every effect program reads.
constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexcoordAttrib = 1;
constexpr GLuint kParamsAttrib = 2;

}  // namespace plat::gl
