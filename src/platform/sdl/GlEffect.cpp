/*
 * Turns an effect's text into a linked GL program plus a table of its parameters. The header lines
 * are parsed first, because the declarations generated from them are put in front of both shader
 * bodies. A float parameter becomes either a uniform or one component of a per-vertex vec4, and a
 * texture becomes a sampler with its own unit. Both stages are then compiled and linked, and the
 * locations are read from the finished program. A failure at any step prints a message and returns
 * a default Effect, so a half-built one does not get out.
 */
#include "platform/sdl/GlEffect.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace plat::gl {

// The pointer goes into the params vector, so it holds only until that vector changes or the
// effect is destroyed or reassigned.
EffectParam* Effect::find(const char* name) {
    for (EffectParam& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

const char* const kSlotNames[4] = {"x", "y", "z", "w"};

// The name is pasted into GLSL as an identifier, so it must be one. The prefix ts_ is kept for the
// generated names and gl_ is reserved by GLSL itself.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    if (name.rfind("ts_", 0) == 0 || name.rfind("gl_", 0) == 0) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Returns 0 on failure, after printing the log and deleting the shader, so the caller only has to
// clean up stages that succeeded.
GLuint compileStage(GLenum kind, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[4096] = {0};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::printf("%s: %s shader does not compile:\n%s\n", label.c_str(),
                    kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Effect buildEffect(const std::string& source, const std::string& label) {
    Effect fx;
    std::istringstream in(source);
    std::string line;
    int lineNo = 0;
    std::string vertexBody, fragmentBody;
    int vertexLine = 0, fragmentLine = 0;
    std::string* section = nullptr;
    int vertexSlots = 0;
    // Reports the line being parsed; after the loop that is the last line of the source.
    auto fail = [&](const std::string& why) {
        std::printf("%s:%d: %s\n", label.c_str(), lineNo, why.c_str());
        return Effect{};
    };

    while (std::getline(in, line)) {
        ++lineNo;
        // getline strips only the newline, so a CRLF file would leave a carriage return on each
        // line and in the shader text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@vertex", 0) == 0) {
            section = &vertexBody; vertexLine = lineNo + 1; continue;
        }
        if (line.rfind("@fragment", 0) == 0) {
            section = &fragmentBody; fragmentLine = lineNo + 1; continue;
        }
        // Once a section has begun, lines are copied unchanged, blank ones and comments included,
        // which keeps that numbering true.
        if (section) { *section += line; *section += '\n'; continue; }

        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.rfind("//", 0) == 0) continue;
        if (word != "param") return fail("expected 'param', '@vertex' or '@fragment'");
        EffectParam p;
        std::string type;
        words >> type >> p.name;
        if (!validName(p.name)) return fail("bad parameter name '" + p.name + "'");
        if (fx.find(p.name.c_str())) return fail("parameter '" + p.name + "' given twice");
        if (type == "texture") {
            p.texture = true;
        } else if (type == "float") {
            std::string rest;
            // Options are split at spaces and may come in either order: "param float glow vertex =
            // 0.5" takes the next free slot and then reads 0.5. Without "=" the value stays 0.
            while (words >> rest) {
                if (rest == "vertex") {
                    if (vertexSlots == 4) return fail("more than four vertex parameters");
                    // Slots are handed out in file order, 0 to 3, because all vertex parameters
                    // share one vec4.
                    p.vertexSlot = vertexSlots++;
                } else if (rest == "=") {
                    if (!(words >> p.value)) return fail("missing default value");
                } else {
                    return fail("unexpected '" + rest + "'");
                }
            }
        } else {
            return fail("parameter type must be float or texture");
        }
        fx.params.push_back(p);
    }
    if (fragmentBody.empty()) return fail("no @fragment section");

    std::string common = "#version 330 core\n";
    for (const EffectParam& p : fx.params) {
        if (p.texture) common += "uniform sampler2D " + p.name + ";\n";
        else if (p.vertexSlot < 0) common += "uniform float " + p.name + ";\n";
    }
    // These locations must agree with kPositionAttrib, kTexcoordAttrib and kParamsAttrib in the
    // header.
    std::string vs = common +
        "layout(location = 0) in vec2 ts_position;\n"
        "layout(location = 1) in vec2 ts_texcoord;\n"
        "layout(location = 2) in vec4 ts_vp;\n"
        "out vec2 uv;\nflat out vec4 ts_vary;\n";
    // The vertex parameters hold one value per quad: passed flat, a software
    // rasterizer spends nothing per pixel on interpolating them.
    std::string fs = common + "in vec2 uv;\nflat in vec4 ts_vary;\nout vec4 fragColor;\n";
    for (const EffectParam& p : fx.params) {
        if (p.vertexSlot < 0) continue;
        // The macros let both bodies use the plain parameter name. For a second vertex parameter
        // called glow, slot 1 gives ts_vp.y in the vertex stage and ts_vary.y in the fragment
        // stage.
        vs += "#define " + p.name + " ts_vp." + kSlotNames[p.vertexSlot] + "\n";
        fs += "#define " + p.name + " ts_vary." + kSlotNames[p.vertexSlot] + "\n";
    }
    // Without a @vertex section a main that calls this is generated. A section that is present
    // must define main itself and may call ts_default for the usual outputs.
    vs += "void ts_default() { gl_Position = vec4(ts_position, 0.0, 1.0); uv = ts_texcoord; ts_vary = ts_vp; }\n";
    if (vertexBody.empty()) vs += "void main() { ts_default(); }\n";
    else vs += "#line " + std::to_string(vertexLine) + "\n" + vertexBody;
    fs += "#line " + std::to_string(fragmentLine) + "\n" + fragmentBody;

    GLuint v = compileStage(GL_VERTEX_SHADER, vs, label);
    GLuint f = v ? compileStage(GL_FRAGMENT_SHADER, fs, label) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return Effect{};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[4096] = {0};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::printf("%s: effect does not link:\n%s\n", label.c_str(), log);
        glDeleteProgram(program);
        return Effect{};
    }
    fx.program = program;
    fx.valid = true;
    // glUniform1i writes to the program in use, so it must be bound while the sampler units are
    // set.
    glUseProgram(program);
    int unit = 0;
    for (EffectParam& p : fx.params) {
        if (p.vertexSlot >= 0) {
            fx.vertexValues[p.vertexSlot] = p.value;
            continue;
        }
        // The location is -1 when the compiler dropped an unused uniform. A texture still takes
        // its unit then, so units follow the order of the textures in the file.
        p.location = glGetUniformLocation(program, p.name.c_str());
        if (p.texture) {
            p.unit = unit++;
            if (p.location >= 0) glUniform1i(p.location, p.unit);
        }
    }
    glUseProgram(0);
    return fx;
}

void destroyEffect(Effect& effect) {
    if (effect.program) glDeleteProgram(effect.program);
    // Resetting clears the program name, so a second call deletes nothing.
    effect = Effect{};
}

}  // namespace plat::gl
