// The recorder's state and the entry points that answer or print data.
#include <EGL/egl.h>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "GLRecorderImpl.h"

namespace zoqtest {
namespace glrec {

namespace {

// Everything the recorder remembers, held in one value so that Reset() can replace it whole. The
// name counters start at 1 because GL reserves 0 for "no object".
struct State {
    State() { Defaults(); }
    void Defaults();

    std::vector<Call> lCalls;
    GLuint uiNextTexture = 1;
    GLuint uiNextBuffer = 1;
    GLuint uiNextFramebuffer = 1;
    GLuint uiNextRenderbuffer = 1;
    GLuint uiNextVertexArray = 1;
    // The names generated and not yet deleted, one set for each kind of object. The glIs... calls
    // answer from these, so a name counts as an object as soon as it is generated, without having
    // been bound.
    std::set<GLuint> sTextures;
    std::set<GLuint> sBuffers;
    std::set<GLuint> sFramebuffers;
    std::set<GLuint> sRenderbuffers;
    std::set<GLuint> sVertexArrays;
    // Capabilities now switched on. It starts empty, so glIsEnabled says GL_FALSE for each one
    // until glEnable is called.
    std::set<GLenum> sEnabled;
    GLenum eError = GL_NO_ERROR;
    std::map<GLenum, std::string> mStrings;
    std::map<GLenum, std::vector<GLint>> mIntegers;
};

// Built on first use, so a GL call made while another file's statics are being initialised still
// finds a ready state.
State& S()
{
    static State s_state;
    return s_state;
}

// The answers given to glGetString and the glGet...v calls unless a test overrides them. It
// assigns only the names listed here; overrides of other names disappear because Reset() starts
// from a new State.
void State::Defaults()
{
    State& p_s = *this;
    p_s.mStrings[GL_VENDOR] = "zoq";
    p_s.mStrings[GL_RENDERER] = "gl recorder";
    p_s.mStrings[GL_VERSION] = "OpenGL ES-CM 1.1 recorder";
    p_s.mStrings[GL_EXTENSIONS] = "";
    p_s.mIntegers[GL_MAX_TEXTURE_SIZE] = {2048};
    p_s.mIntegers[GL_MAX_TEXTURE_UNITS] = {2};
    p_s.mIntegers[GL_MAX_LIGHTS] = {8};
    p_s.mIntegers[GL_MAX_CLIP_PLANES] = {6};
    p_s.mIntegers[GL_MAX_MODELVIEW_STACK_DEPTH] = {16};
    p_s.mIntegers[GL_MAX_PROJECTION_STACK_DEPTH] = {2};
    p_s.mIntegers[GL_MAX_TEXTURE_STACK_DEPTH] = {2};
    p_s.mIntegers[GL_PACK_ALIGNMENT] = {4};
    p_s.mIntegers[GL_UNPACK_ALIGNMENT] = {4};
}

// Prints the names themselves instead of the array's address, so logs compare equal between runs:
// names 3 and 4 give "[3,4]". A null array or a count of zero or less gives "[]".
std::string Names(GLsizei p_iCount, const GLuint* p_pNames)
{
    std::string s = "[";
    for (GLsizei i = 0; p_pNames && i < p_iCount; ++i) s += (i ? "," : "") + std::to_string(p_pNames[i]);
    return s + "]";
}

// Prints the 16 values in memory order, which GL reads column by column. Fixed-point values are
// passed on raw, so 1.0 in a GLfixed matrix appears as the integer 65536.
template <typename T>
std::string Matrix(const T* p_pValues)
{
    if (!p_pValues) return "null";
    std::string s = "[";
    for (int i = 0; i < 16; ++i)
        s += (i ? "," : "") +
             (std::is_floating_point<T>::value ? Float((double)p_pValues[i]) : Int((long long)p_pValues[i]));
    return s + "]";
}

// Hands out rising numbers and never reuses one before a Reset(): after texture 1 is deleted the
// next is still 2, so a name in the log means a single object. A null output array uses up no
// names.
void Generate(GLsizei p_iCount, GLuint* p_pOut, GLuint& p_uiNext, std::set<GLuint>& p_sLive)
{
    for (GLsizei i = 0; p_pOut && i < p_iCount; ++i) {
        p_pOut[i] = p_uiNext++;
        p_sLive.insert(p_pOut[i]);
    }
}

// Erasing a name that is not in the set does nothing, so 0, repeated and unknown names are
// ignored, as GL does.
void Delete(GLsizei p_iCount, const GLuint* p_pNames, std::set<GLuint>& p_sLive)
{
    for (GLsizei i = 0; p_pNames && i < p_iCount; ++i) p_sLive.erase(p_pNames[i]);
}

// Null means that no value is set for the name; the glGet...v callers then leave the output
// untouched and raise no error.
const std::vector<GLint>* Integers(GLenum p_eName)
{
    auto it = S().mIntegers.find(p_eName);
    return it == S().mIntegers.end() ? nullptr : &it->second;
}

}  // namespace

// Joins the arguments, already turned into text when the call was recorded, so later changes to
// the caller's data don't alter it. A call without arguments reads "glGetError()".
std::string Call::ToString() const
{
    std::string s = sName + "(";
    for (size_t i = 0; i < lArgs.size(); ++i) s += (i ? ", " : "") + lArgs[i];
    return s + ")";
}

void Record(const char* p_szName, std::initializer_list<std::string> p_lArgs)
{
    S().lCalls.push_back(Call{p_szName, p_lArgs});
}

// Drops the log, the live objects, the enabled capabilities, any pending error and the tests'
// overrides, and starts the names from 1 again. Names obtained before it may be handed out a
// second time.
void Reset()
{
    S() = State();
}

// Returns the live list, not a copy: it grows with each recorded call, which can invalidate
// iterators and references to its elements, and Reset() empties it. CallStrings() and CallNames()
// return copies that stay as they are.
const std::vector<Call>& Calls()
{
    return S().lCalls;
}

std::vector<std::string> CallStrings()
{
    std::vector<std::string> out;
    for (const Call& c : S().lCalls) out.push_back(c.ToString());
    return out;
}

std::vector<std::string> CallNames()
{
    std::vector<std::string> out;
    for (const Call& c : S().lCalls) out.push_back(c.sName);
    return out;
}

void SetString(GLenum p_eName, const std::string& p_sValue)
{
    S().mStrings[p_eName] = p_sValue;
}
// The list's length decides how many values a query writes, so it must not exceed the array the
// calling code passes for that name.
void SetInteger(GLenum p_eName, const std::vector<GLint>& p_lValues)
{
    S().mIntegers[p_eName] = p_lValues;
}
// Only one error is held, so a second call replaces the first. It waits for the next glGetError
// and is reported once.
void SetError(GLenum p_eError)
{
    S().eError = p_eError;
}

}  // namespace glrec
}  // namespace zoqtest

using namespace zoqtest::glrec;

extern "C" {

GL_API void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    // Generated before recording, so that the log shows the names handed out and not the array's
    // old contents.
    Generate(n, textures, S().uiNextTexture, S().sTextures);
    Record("glGenTextures", {Int(n), Names(n, textures)});
}

GL_API void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers)
{
    Generate(n, buffers, S().uiNextBuffer, S().sBuffers);
    Record("glGenBuffers", {Int(n), Names(n, buffers)});
}

GL_API void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures)
{
    Record("glDeleteTextures", {Int(n), Names(n, textures)});
    Delete(n, textures, S().sTextures);
}

GL_API void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    Record("glDeleteBuffers", {Int(n), Names(n, buffers)});
    Delete(n, buffers, S().sBuffers);
}

GL_API GLenum GL_APIENTRY glGetError(void)
{
    Record("glGetError", {});
    GLenum e = S().eError;
    // Cleared once read, so code that loops until GL_NO_ERROR comes to an end.
    S().eError = GL_NO_ERROR;
    return e;
}

GL_API void GL_APIENTRY glGetIntegerv(GLenum pname, GLint* data)
{
    Record("glGetIntegerv", {Enum(pname)});
    if (const std::vector<GLint>* v = Integers(pname))
        for (size_t i = 0; data && i < v->size(); ++i) data[i] = (*v)[i];
}

GL_API void GL_APIENTRY glGetFloatv(GLenum pname, GLfloat* data)
{
    Record("glGetFloatv", {Enum(pname)});
    if (const std::vector<GLint>* v = Integers(pname))
        for (size_t i = 0; data && i < v->size(); ++i) data[i] = (GLfloat)(*v)[i];
}

GL_API void GL_APIENTRY glGetBooleanv(GLenum pname, GLboolean* data)
{
    Record("glGetBooleanv", {Enum(pname)});
    // Reduces each value to a flag: 2048 becomes GL_TRUE and 0 becomes GL_FALSE.
    if (const std::vector<GLint>* v = Integers(pname))
        for (size_t i = 0; data && i < v->size(); ++i) data[i] = (*v)[i] ? GL_TRUE : GL_FALSE;
}

GL_API void GL_APIENTRY glGetFixedv(GLenum pname, GLfixed* params)
{
    Record("glGetFixedv", {Enum(pname)});
    // GLfixed has 16 fraction bits, so a value of 2 is returned as 131072. Values must lie between
    // -32768 and 32767 to fit.
    if (const std::vector<GLint>* v = Integers(pname))
        for (size_t i = 0; params && i < v->size(); ++i) params[i] = (GLfixed)((*v)[i] * 65536);
}

GL_API const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    Record("glGetString", {Enum(name)});
    auto it = S().mStrings.find(name);
    // The pointer leads into the stored string, so it holds only until SetString() changes that
    // name or Reset() is called. An unknown name gives null.
    return it == S().mStrings.end() ? nullptr : (const GLubyte*)it->second.c_str();
}

GL_API void GL_APIENTRY glGetPointerv(GLenum pname, void** params)
{
    Record("glGetPointerv", {Enum(pname)});
    // Answers null for every pointer name; the output is still written, so the caller doesn't read
    // an uninitialised variable.
    if (params) *params = nullptr;
}

GL_API void GL_APIENTRY glEnable(GLenum cap)
{
    Record("glEnable", {Enum(cap)});
    // A set, not a count: however often a capability is enabled, one glDisable switches it off.
    S().sEnabled.insert(cap);
}

GL_API void GL_APIENTRY glDisable(GLenum cap)
{
    Record("glDisable", {Enum(cap)});
    S().sEnabled.erase(cap);
}

GL_API GLboolean GL_APIENTRY glIsEnabled(GLenum cap)
{
    Record("glIsEnabled", {Enum(cap)});
    return S().sEnabled.count(cap) ? GL_TRUE : GL_FALSE;
}

GL_API GLboolean GL_APIENTRY glIsTexture(GLuint texture)
{
    Record("glIsTexture", {Int(texture)});
    return S().sTextures.count(texture) ? GL_TRUE : GL_FALSE;
}

GL_API GLboolean GL_APIENTRY glIsBuffer(GLuint buffer)
{
    Record("glIsBuffer", {Int(buffer)});
    return S().sBuffers.count(buffer) ? GL_TRUE : GL_FALSE;
}

GL_API void GL_APIENTRY glLoadMatrixf(const GLfloat* m)
{
    // The contents are logged rather than the address, because callers often reuse one array for
    // many matrices.
    Record("glLoadMatrixf", {Matrix(m)});
}
GL_API void GL_APIENTRY glLoadMatrixx(const GLfixed* m)
{
    Record("glLoadMatrixx", {Matrix(m)});
}
GL_API void GL_APIENTRY glMultMatrixf(const GLfloat* m)
{
    Record("glMultMatrixf", {Matrix(m)});
}
GL_API void GL_APIENTRY glMultMatrixx(const GLfixed* m)
{
    Record("glMultMatrixx", {Matrix(m)});
}

// OES entry points, reached through eglGetProcAddress.

GL_API void GL_APIENTRY glGenFramebuffersOES(GLsizei n, GLuint* framebuffers)
{
    // Each kind of object has its own counter, so the first framebuffer and the first texture are
    // both named 1.
    Generate(n, framebuffers, S().uiNextFramebuffer, S().sFramebuffers);
    Record("glGenFramebuffersOES", {Int(n), Names(n, framebuffers)});
}

GL_API void GL_APIENTRY glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers)
{
    Generate(n, renderbuffers, S().uiNextRenderbuffer, S().sRenderbuffers);
    Record("glGenRenderbuffersOES", {Int(n), Names(n, renderbuffers)});
}

GL_API void GL_APIENTRY glGenVertexArraysOES(GLsizei n, GLuint* arrays)
{
    Generate(n, arrays, S().uiNextVertexArray, S().sVertexArrays);
    Record("glGenVertexArraysOES", {Int(n), Names(n, arrays)});
}

GL_API void GL_APIENTRY glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers)
{
    Record("glDeleteFramebuffersOES", {Int(n), Names(n, framebuffers)});
    Delete(n, framebuffers, S().sFramebuffers);
}

GL_API void GL_APIENTRY glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers)
{
    Record("glDeleteRenderbuffersOES", {Int(n), Names(n, renderbuffers)});
    Delete(n, renderbuffers, S().sRenderbuffers);
}

GL_API void GL_APIENTRY glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays)
{
    Record("glDeleteVertexArraysOES", {Int(n), Names(n, arrays)});
    Delete(n, arrays, S().sVertexArrays);
}

GL_API GLboolean GL_APIENTRY glIsFramebufferOES(GLuint framebuffer)
{
    Record("glIsFramebufferOES", {Int(framebuffer)});
    return S().sFramebuffers.count(framebuffer) ? GL_TRUE : GL_FALSE;
}

GL_API GLboolean GL_APIENTRY glIsRenderbufferOES(GLuint renderbuffer)
{
    Record("glIsRenderbufferOES", {Int(renderbuffer)});
    return S().sRenderbuffers.count(renderbuffer) ? GL_TRUE : GL_FALSE;
}

GL_API GLboolean GL_APIENTRY glIsVertexArrayOES(GLuint array)
{
    Record("glIsVertexArrayOES", {Int(array)});
    return S().sVertexArrays.count(array) ? GL_TRUE : GL_FALSE;
}

GL_API GLenum GL_APIENTRY glCheckFramebufferStatusOES(GLenum target)
{
    Record("glCheckFramebufferStatusOES", {Enum(target)});
    // Reports completeness whatever has been attached, so code that checks its framebuffer carries
    // on.
    return GL_FRAMEBUFFER_COMPLETE_OES;
}

GL_API void* GL_APIENTRY glMapBufferOES(GLenum target, GLenum access)
{
    Record("glMapBufferOES", {Enum(target), Enum(access)});
    return nullptr;  // mapping is refused: callers take their fallback
}

GL_API GLboolean GL_APIENTRY glUnmapBufferOES(GLenum target)
{
    Record("glUnmapBufferOES", {Enum(target)});
    return GL_TRUE;
}

GL_API GLbitfield GL_APIENTRY glQueryMatrixxOES(GLfixed* mantissa, GLint* exponent)
{
    Record("glQueryMatrixxOES", {Ptr(mantissa), Ptr(exponent)});
    // In this bitfield a set bit marks one of the 16 matrix components as invalid, hence 16 ones.
    // Neither output array is written.
    return 0xFFFF;  // every component invalid
}

// Hands out the recorder's OES entry points, and nothing else: the recorder
// stands in for the whole GL of the test process.
EGLAPI __eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* procname)
{
    // The table ends at an entry with a null name. A null procname skips the loop and gets null,
    // like a name that isn't listed.
    for (const ProcEntry* e = g_aExtensionProcs; procname && e->szName; ++e) {
        if (strcmp(e->szName, procname) == 0) return e->pfn;
    }
    return nullptr;
}

}  // extern "C"
