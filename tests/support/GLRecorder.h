#pragma once
// A recording stand-in for the OpenGL ES 1.1 library. Link the object library
// `zoq_gl_recorder` into a test executable: its definitions of the gl*
// entry points take the place of libGLESv1_CM's, no context is needed, and
// the test can assert the exact sequence of calls a class makes.
//
// Arguments are recorded as text: enums and bit fields in hex ("0x0DE1"),
// integers in decimal, floats with %g, pointers as their address ("null" for
// none), and the names of glDeleteTextures/glDeleteBuffers and the matrices
// of glLoadMatrix*/glMultMatrix* by value ("[1,2]").
//
// Answers: glGen* hand out 1, 2, 3 ... per kind; glIsEnabled follows
// glEnable/glDisable; glGetError returns the error set with SetError once,
// else GL_NO_ERROR; glGetString and glGet{Integer,Float,Boolean,Fixed}v answer
// from tables the test can set (GL_EXTENSIONS is empty by default, so code
// that checks it resolves no extension). Other gl*Get* calls write nothing.
//
// The recorder also defines eglGetProcAddress: it returns the recorder's own
// OES entry points (framebuffer, renderbuffer and vertex-array objects with
// names 1, 2, 3 ... and complete framebuffers; glMapBufferOES refuses with
// null; the rest only record) and null for any other name.
#include <GLES/gl.h>
#include <string>
#include <vector>

namespace zoqtest {
namespace glrec {

struct Call {
    std::string sName;
    std::vector<std::string> lArgs;
    // "glBindTexture(0x0DE1, 3)"
    std::string ToString() const;
};

// Clears the calls and the answers' state (names, enables, tables).
void Reset();
const std::vector<Call>& Calls();
// Each call as ToString() gives it, and only the names.
std::vector<std::string> CallStrings();
std::vector<std::string> CallNames();

void SetString(GLenum p_eName, const std::string& p_sValue);
void SetInteger(GLenum p_eName, const std::vector<GLint>& p_lValues);
void SetError(GLenum p_eError);

}  // namespace glrec
}  // namespace zoqtest
