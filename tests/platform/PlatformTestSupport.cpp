/*
 * Gives tests a folder that lasts as long as its ScratchDir object, whole-file reading and
 * writing, and small sounds made from a few parameters. WAV data is built in memory, for the
 * caller to save with WriteFile, while WriteOgg encodes straight into the file it is given.
 * Failures show differently: a file that cannot be opened reads as an empty string, WriteFile
 * reports nothing, and WriteOgg returns false.
 */
#include "PlatformTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <vorbis/vorbisenc.h>

#include "support/TestDirs.h"

namespace platformtest {

ScratchDir::ScratchDir()
{
    char tmpl[] = "/tmp/zoq_platform_XXXXXX";
    const char* p = mkdtemp(tmpl);
    // mkdtemp fills in the X characters of the local buffer and returns it, or null on failure;
    // then /tmp itself serves as the folder.
    m_sPath = p ? p : "/tmp";
}

ScratchDir::~ScratchDir()
{
    // Removes only a folder made by the constructor. After the fallback the path is plain "/tmp",
    // which lacks the prefix, and removing that tree would delete files of other programs.
    if (m_sPath.rfind("/tmp/zoq_platform_", 0) != 0) return;
    if (!zoq_test::RemoveTree(m_sPath)) fprintf(stderr, "could not remove %s\n", m_sPath.c_str());
}

std::vector<std::string> ScratchDir::Entries() const
{
    std::vector<std::string> names;
    DIR* d = opendir(m_sPath.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        // The name is copied because the next readdir may overwrite the entry.
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& p_sPath, const std::string& p_sBytes)
{
    std::ofstream out(p_sPath, std::ios::binary);
    out.write(p_sBytes.data(), (std::streamsize)p_sBytes.size());
}

static void Le(std::string& p_s, uint32_t p_uiValue, int p_iBytes)
{
    // Shifting gives low byte first whatever the host's own order: 8000 (0x1F40) in two bytes is
    // 40 1F.
    for (int i = 0; i < p_iBytes; ++i) p_s += (char)((p_uiValue >> (8 * i)) & 0xFF);
}

std::string WavBytes(int p_iChannels, int p_iRate, int p_iBits, const std::vector<int16_t>& p_lSamples)
{
    const int bytes = p_iBits / 8;
    std::string data;
    for (int16_t s : p_lSamples) {
        // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255. Any other width is written as 16 bits, so p_iBits must be 8 or 16.
        if (bytes == 1)
            data += (char)((s >> 8) + 128);
        else
            Le(data, (uint16_t)s, 2);
    }
    std::string w = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    Le(w, (uint32_t)(36 + data.size()), 4);
    w += "WAVEfmt ";
    Le(w, 16, 4);
    Le(w, 1, 2);
    Le(w, (uint32_t)p_iChannels, 2);
    Le(w, (uint32_t)p_iRate, 4);
    // Bytes per second, then bytes per frame: 8000 Hz, 2 channels and 16 bits give 32000 and 4.
    Le(w, (uint32_t)(p_iRate * p_iChannels * bytes), 4);
    Le(w, (uint32_t)(p_iChannels * bytes), 2);
    Le(w, (uint32_t)p_iBits, 2);
    w += "data";
    Le(w, (uint32_t)data.size(), 4);
    return w + data;
}

std::string ConstantWav(int p_iChannels, int p_iRate, int p_iFrames, int16_t p_iValue)
{
    return WavBytes(p_iChannels, p_iRate, 16, std::vector<int16_t>((size_t)(p_iFrames * p_iChannels), p_iValue));
}

bool WriteOgg(const std::string& p_sPath, int p_iRate, int p_iFrames)
{
    FILE* out = fopen(p_sPath.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, p_iRate, 0.4f) != 0) {
        fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // Flushing forces the three header packets out now, so that the sound starts on a page of its
    // own, as Vorbis requires.
    while (ogg_stream_flush(&os, &og)) {
        fwrite(og.header, 1, (size_t)og.header_len, out);
        fwrite(og.body, 1, (size_t)og.body_len, out);
    }
    int written = 0;
    bool eos = false;
    while (!eos) {
        // For 44100 frames this gives 43 blocks of 1024, one of 68, then 0. Writing 0 frames tells
        // the encoder that the sound has ended, and without it no page would carry the end mark
        // that stops the outer loop.
        int n = std::min(1024, p_iFrames - written);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = 0.25f * (float)std::sin((written + i) * 0.05);
            vorbis_analysis_wrote(&vd, n);
            written += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    fwrite(og.header, 1, (size_t)og.header_len, out);
                    fwrite(og.body, 1, (size_t)og.body_len, out);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the encoder state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return fclose(out) == 0;
}

}  // namespace platformtest
