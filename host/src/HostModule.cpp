#include "HostModule.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace zoqhost {

namespace {

std::string LastDlError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

bool Cut(uint64_t p_uSize, uint64_t p_uNeeded, std::string& p_rError)
{
    p_rError =
        "the file is cut short (" + std::to_string(p_uSize) + " bytes of at least " + std::to_string(p_uNeeded) + ")";
    return false;
}

// dlopen maps a library's segments from the file and touches them: a file cut
// short (a broken copy or download) ends the program with SIGBUS inside it.
// False, with the reason, when a 64-bit ELF file's loaded segments or its
// program headers reach past its end; anything else is left to dlopen.
bool SegmentsInFile(const std::string& p_sPath, std::string& p_rError)
{
    std::ifstream file(p_sPath, std::ios::binary | std::ios::ate);
    if (!file) return true;
    const uint64_t size = static_cast<uint64_t>(file.tellg());
    Elf64_Ehdr header;
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(&header), sizeof(header)) || header.e_ident[EI_MAG0] != ELFMAG0 ||
        header.e_ident[EI_MAG1] != ELFMAG1 || header.e_ident[EI_MAG2] != ELFMAG2 ||
        header.e_ident[EI_MAG3] != ELFMAG3 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return true;
    if (header.e_phoff > size) return Cut(size, header.e_phoff, p_rError);
    uint64_t needed = header.e_phoff + static_cast<uint64_t>(header.e_phnum) * sizeof(Elf64_Phdr);
    if (needed > size) return Cut(size, needed, p_rError);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!file.read(reinterpret_cast<char*>(segments.data()),
                   static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
        return true;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD) continue;
        const uint64_t end =
            segment.p_filesz > UINT64_MAX - segment.p_offset ? UINT64_MAX : segment.p_offset + segment.p_filesz;
        if (end > needed) needed = end;
    }
    return needed <= size || Cut(size, needed, p_rError);
}

}  // namespace

AppModule::~AppModule()
{
    Unload();
}

bool AppModule::Load(const std::string& p_sPath, std::string& p_rError)
{
    Unload();
    // A name without a slash would make dlopen search the library path; the
    // module is a file the user named, so always open it as a path.
    std::string path = p_sPath.find('/') == std::string::npos ? "./" + p_sPath : p_sPath;
    std::string reason;
    if (!SegmentsInFile(path, reason)) {
        p_rError = "cannot load the module '" + p_sPath + "': " + reason;
        return false;
    }
    dlerror();
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        p_rError = "cannot load the module '" + p_sPath + "': " + LastDlError();
        return false;
    }
    dlerror();
    void* symbol = dlsym(m_pHandle, "CreateApp");
    if (!symbol) {
        p_rError = "the module '" + p_sPath + "' does not export CreateApp";
        Unload();
        return false;
    }
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    m_pCreateApp = reinterpret_cast<TavuCreateAppFunc>(symbol);
    return true;
}

boost::shared_ptr<Quendrix::Tavu::CAppInterface> AppModule::CreateApp() const
{
    if (!m_pCreateApp) return boost::shared_ptr<Quendrix::Tavu::CAppInterface>();
    return m_pCreateApp(nullptr);
}

void AppModule::Unload()
{
    m_pCreateApp = nullptr;
    if (m_pHandle) dlclose(m_pHandle);
    m_pHandle = nullptr;
}

}  // namespace zoqhost
