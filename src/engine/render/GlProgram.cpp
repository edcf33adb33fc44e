/*
 * Builds a GL program from two shader sources and remembers where its uniforms are. build stores
 * the program after a successful link; a failure logs the driver's text, frees what was made and
 * leaves id_ untouched.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/log/Log.h"

namespace ew {
namespace {

GLuint compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> text(size_t(len > 1 ? len : 1));
  glGetShaderInfoLog(s, GLsizei(text.size()), nullptr, text.data());
  log(type == GL_VERTEX_SHADER ? "Vertex shader did not compile" : "Fragment shader did not compile");
  log(text.data());
  glDeleteShader(s);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vs, const char* fs) {
  // Both are compiled before either is checked, so one run logs the errors of both.
  const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are merely marked here and go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::vector<char> text(1024);
    glGetProgramInfoLog(p, GLsizei(text.size()), nullptr, text.data());
    log("Shader program did not link");
    log(text.data());
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

GLint GlProgram::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, name);
  // A missing name is stored as -1, which glUniform calls ignore, so it is looked up once too.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace ew
