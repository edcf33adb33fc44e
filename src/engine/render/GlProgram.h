#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/math/Math.h"

namespace ew {

// Points vertex attribute `location` at `components` floats, `offset` bytes into each vertex of
// `stride` bytes, in the bound vertex array and buffer.
inline void floatAttribute(GLuint location, GLint components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
}

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false (with the driver's message in the developer log) on failure.
  bool build(const char* vertexSource, const char* fragmentSource);
  bool ok() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }
  GLint location(const char* name);

  void set(const char* name, int v) { glUniform1i(location(name), v); }
  void set(const char* name, float v) { glUniform1f(location(name), v); }
  void set(const char* name, const Vec2& v) { glUniform2f(location(name), v.x, v.y); }
  void set(const char* name, const Vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
  void set(const char* name, const Vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const Mat4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace ew
