#include "GLO_Logger.h"

#include "ZUL_String.h"
#include "io/IO_File.h"

namespace dravik {

namespace {

// Shared by every file logger; used under the logger's lock.
char s_szTimeStamp[64];
char s_szFileLine[512];

}  // namespace

FileLogger::FileLogger(const char* p_szPath) : m_szFileName(str::dup(p_szPath))
{
    SetFilter(15);
    if (io::File::Exists(p_szPath, false)) io::File::Delete(p_szPath, false);
    // Leaves an empty file behind.
    io::File::Close(io::File::Open(p_szPath, io::File::FM_WRITE, false));
}

FileLogger::~FileLogger()
{
    delete[] m_szFileName;
}

void FileLogger::Output(Logger::LogType, const char* p_szText)
{
    // A line logged while this one is written is dropped, like one whose file cannot be opened.
    if (m_bWriting) return;
    m_bWriting = true;
    io::File* pFile = io::File::Open(m_szFileName, io::File::FM_APPEND, false);
    if (pFile != nullptr) WriteLine(pFile, p_szText);
    m_bWriting = false;
}

void FileLogger::WriteLine(io::File* p_pFile, const char* p_szText)
{
    Logger::GetTimeStamp(s_szTimeStamp, sizeof(s_szTimeStamp));
    int iLength = str::print(s_szFileLine, sizeof(s_szFileLine), "%s: %s", s_szTimeStamp, p_szText);
    p_pFile->Write(s_szFileLine, iLength);
    io::File::Close(p_pFile);
}

}  // namespace dravik
