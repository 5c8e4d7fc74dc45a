/*
 * Builds a game title from a folder of areas, each with recipe files and ready-made files.
 * Generator::Run drives it: the areas are read and their files collected in memory, sounds are
 * queued to a ChainRunner that works meanwhile, icons follow once all pictures are known, then
 * come the text and sound tables, the archive and the finished sounds. Each title path is claimed
 * once, with its source kept for messages. A problem throws Stop, which Run turns into the
 * result's error; outputs are committed together at the end.
 */
#include "tools/TitleGenerator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "tools/ArchiveWriter.h"
#include "tools/Canvas.h"
#include "tools/CommandChains.h"
#include "tools/FontBaker.h"
#include "tools/IconMaker.h"
#include "tools/PngWriter.h"
#include "tools/RecipeText.h"
#include "tools/ToolFiles.h"

namespace ztool {

namespace {

typedef std::vector<uint8_t> Bytes;

// A failure that stops the generator; caught once in GenerateTitle.
struct Stop {
    std::string sWhat;
};

[[noreturn]] void Fail(const std::string& p_sWhere, const std::string& p_sWhat)
{
    throw Stop{p_sWhere + ": " + p_sWhat};
}

// A title path as the game's archive compares it: ASCII letters folded.
std::string Folded(std::string p_s)
{
    for (char& c : p_s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return p_s;
}

// One sound id and the file it plays. Whether some source makes that file is settled only in
// Finish, so an alias may name a file that a later line or area makes.
struct SoundEntry {
    std::string sId, sFile, sWhere;
};

// The state of one run. It keeps references to the options and the log, so both must outlive it.
// Claims, rows and sounds pile up in the members, so a second Run would meet the first one's
// claims.
class Generator {
public:
    Generator(const TitleOptions& p_options, std::ostream& p_rLog) : m_options(p_options), m_log(p_rLog) {}

    TitleResult Run();

private:
    void Area(const std::string& p_sArea);
    void CopyFiles(const std::string& p_sRoot, const std::string& p_sRel, const std::string& p_sArea);
    void TextRows(const std::string& p_sPath);
    void Fonts(const std::string& p_sPath, const std::string& p_sArea);
    void Art(const std::string& p_sPath, const std::string& p_sArea);
    void Sounds(const std::string& p_sPath, const std::string& p_sArea);
    void Voices(const std::string& p_sPath, const std::string& p_sArea);
    void Icons(const std::string& p_sPath);
    void AddSound(const std::string& p_sId, const std::string& p_sFile, const std::string& p_sWhere);
    void Add(const std::string& p_sPath, Bytes p_bytes, const std::string& p_sWhere);
    void Claim(const std::string& p_sPath, const std::string& p_sWhere);
    void CheckFree(const std::string& p_sPath, const std::string& p_sWhere) const;
    std::vector<std::pair<int, std::string>> Lines(const std::string& p_sPath) const;
    std::string FontFile(const std::string& p_sName, const std::string& p_sAreaDir, const std::string& p_sWhere) const;
    void Queue(const std::string& p_sFile, CommandChain p_chain);
    void Finish();
    void CollectSounds();
    void Write(const std::string& p_sArchive);

    const TitleOptions& m_options;
    std::ostream& m_log;
    TitleResult m_result;
    // Holds queued and skipped sounds as well, so a path can be present here with no bytes in
    // m_result.files yet. m_folded changes together with it, in Claim alone.
    std::map<std::string, std::string> m_owner;                         // title path -> the source line that made it
    std::map<std::string, std::string> m_folded;                        // Folded(title path) -> the title path
    std::map<std::string, std::pair<std::string, std::string>> m_text;  // key -> text, where
    std::vector<SoundEntry> m_sounds;
    std::string m_sTemp;
    std::unique_ptr<ChainRunner> m_runner;                 // makes the tones, music and voices side by side
    std::vector<std::pair<size_t, std::string>> m_queued;  // the runner's chain -> the title file it makes
    // Art and IconPlace keep pointers to these values; std::map leaves its elements in place as it
    // grows, so the pointers stay valid.
    std::map<std::string, ArtPicture> m_pictures;          // every picture of art.txt, by its path, for the icons
    int m_iSerial = 0;
};

// Fails unless the path is well formed and new, both exactly and with case ignored. The exact test
// comes first, so only paths that differ in case reach the second: with audio/A.wav made,
// audio/a.wav is refused there. m_owner.at finds its entry because Claim fills both maps.
void Generator::CheckFree(const std::string& p_sPath, const std::string& p_sWhere) const
{
    if (!IsTitlePath(p_sPath)) Fail(p_sWhere, "'" + p_sPath + "' is not a relative title path");
    auto it = m_owner.find(p_sPath);
    if (it != m_owner.end()) Fail(p_sWhere, "'" + p_sPath + "' is made twice (also by " + it->second + ")");
    // The game's archive finds names ignoring case and refuses a directory
    // that holds one name twice: two such files would lose the whole title.
    auto folded = m_folded.find(Folded(p_sPath));
    if (folded != m_folded.end())
        Fail(p_sWhere, "'" + p_sPath + "' and '" + folded->second + "' (made by " + m_owner.at(folded->second) +
                           ") differ only in letter case, and the game matches names ignoring case");
}

void Generator::Claim(const std::string& p_sPath, const std::string& p_sWhere)
{
    CheckFree(p_sPath, p_sWhere);
    m_owner[p_sPath] = p_sWhere;
    m_folded[Folded(p_sPath)] = p_sPath;
}

// Every returned line is valid UTF-8 without control characters other than tab and has at least
// one word, which is why the recipe readers use w[0] without a test.
std::vector<std::pair<int, std::string>> Generator::Lines(const std::string& p_sPath) const
{
    std::vector<std::pair<int, std::string>> lines = RecipeLines(p_sPath);
    for (const auto& line : lines) {
        const std::string problem = LineProblem(line.second);
        if (!problem.empty()) Fail(p_sPath + ":" + std::to_string(line.first), problem);
    }
    return lines;
}

void Generator::Add(const std::string& p_sPath, Bytes p_bytes, const std::string& p_sWhere)
{
    Claim(p_sPath, p_sWhere);
    m_result.files[p_sPath] = std::move(p_bytes);
}

// Registers an id without claiming the file, so several ids may play one file. Ids are compared
// exactly, over all areas.
void Generator::AddSound(const std::string& p_sId, const std::string& p_sFile, const std::string& p_sWhere)
{
    if (!IsSoundId(p_sId)) Fail(p_sWhere, "bad sound id '" + p_sId + "'");
    for (const SoundEntry& e : m_sounds)
        if (e.sId == p_sId) Fail(p_sWhere, "sound id " + p_sId + " is given twice (also in " + e.sWhere + ")");
    m_sounds.push_back(SoundEntry{p_sId, p_sFile, p_sWhere});
}

std::string Generator::FontFile(const std::string& p_sName, const std::string& p_sAreaDir,
                                const std::string& p_sWhere) const
{
    // A bare file name is looked up among the system's fonts, a path with a
    // folder inside the area.
    std::string path;
    // IsTitlePath refuses "..", so a path with a folder cannot climb out of the area. With area
    // folder src/base, "files/My.ttf" becomes src/base/files/My.ttf.
    if (p_sName.find('/') == std::string::npos)
        path = m_options.sFontDir + "/" + p_sName;
    else if (IsTitlePath(p_sName))
        path = p_sAreaDir + "/" + p_sName;
    else
        Fail(p_sWhere, "font '" + p_sName + "' must be a file name or a path inside the area");
    if (!IsRegularFile(path)) Fail(p_sWhere, "font file " + path + " is missing");
    return path;
}

// Remembers which title file a chain makes. The runner works in the background; CollectSounds
// later uses the index to match bytes with file. The caller must have claimed the path, as nothing
// checks it here.
void Generator::Queue(const std::string& p_sFile, CommandChain p_chain)
{
    m_queued.emplace_back(m_runner->Add(std::move(p_chain)), p_sFile);
}

void Generator::CollectSounds()
{
    // Finish blocks until the chains are done. Errors are looked for before any bytes are taken,
    // because a chain that was never started after a failure also has an empty error and no bytes.
    std::vector<ChainResult> results = m_runner->Finish();
    // The first failing line in source order, whichever finished first.
    for (const ChainResult& r : results)
        if (!r.sError.empty()) throw Stop{r.sError};
    for (const auto& q : m_queued) m_result.files[q.second] = std::move(results[q.first].bytes);
}

// Walks the tree under files/ by calling itself for each folder. p_sRoot stays the same while
// p_sRel grows, so files/gui/a.png becomes the title path gui/a.png.
void Generator::CopyFiles(const std::string& p_sRoot, const std::string& p_sRel, const std::string& p_sArea)
{
    const std::string dir = p_sRel.empty() ? p_sRoot : p_sRoot + "/" + p_sRel;
    for (const std::string& name : ListFolder(dir)) {
        const std::string rel = p_sRel.empty() ? name : p_sRel + "/" + name;
        const std::string full = p_sRoot + "/" + rel;
        if (IsDirectory(full)) {
            CopyFiles(p_sRoot, rel, p_sArea);
            continue;
        }
        Bytes bytes;
        if (!IsRegularFile(full) || !ReadWhole(full, bytes)) Fail(full, "cannot read");
        // Finish makes these two. Without this check the clash would surface there, with a message
        // that starts from the text rows or sound lines rather than from the copied file.
        for (const char* made : {"font/text.csv", "audio/soundid.conf"}) {
            if (rel == made) Fail(full, "'" + rel + "' is made by the generator from the areas' rows");
            if (Folded(rel) == made)
                Fail(full, "'" + rel + "' is the game's '" + made +
                               "' (names match ignoring case), which is made by the generator from the areas' rows");
        }
        Add(rel, std::move(bytes), p_sArea + "/files/" + rel);
    }
}

// Reads raw RecipeLines rather than Lines so that it can order its own messages. Each row ends up
// in m_text, which all areas share, so a key can be given once in the whole title.
void Generator::TextRows(const std::string& p_sPath)
{
    for (const auto& line : RecipeLines(p_sPath)) {
        const std::string where = p_sPath + ":" + std::to_string(line.first);
        // UTF-8 first: a row in another encoding is named as such, whatever
        // else looks wrong in it.
        std::vector<uint32_t> chars;
        if (!DecodeUtf8(line.second, chars)) Fail(where, LineProblem(line.second));
        const size_t tab = line.second.find('\t');
        if (tab == std::string::npos) Fail(where, "a row is KEY<TAB>text");
        const std::string key = line.second.substr(0, tab), text = line.second.substr(tab + 1);
        // Checked ahead of the bad key message, so a file with CR line ends gets the explanation
        // about line ends.
        if (key.find('\r') != std::string::npos) Fail(where, LineProblem(key));
        if (key.empty() || key.find(' ') != std::string::npos) Fail(where, "bad key '" + key + "'");
        // A tab or carriage return inside a text would end its cell or row.
        if (text.find_first_of("\t\r") != std::string::npos) Fail(where, "a text holds no tab or carriage return");
        const std::string problem = LineProblem(line.second);
        if (!problem.empty()) Fail(where, problem);
        // The game's text boxes read a character from at most three bytes.
        for (uint32_t c : chars)
            if (c > 0xFFFF) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
                Fail(where, std::string("the game's text boxes cannot show ") + code + " (beyond U+FFFF)");
            }
        auto it = m_text.find(key);
        if (it != m_text.end()) Fail(where, "key " + key + " is given twice (also at " + it->second.second + ")");
        m_text[key] = {text, where};
    }
}

void Generator::Fonts(const std::string& p_sPath, const std::string& p_sArea)
{
    const std::string areaDir = m_options.sSource + "/" + p_sArea;
    for (const auto& line : Lines(p_sPath)) {
        const std::string where = p_sPath + ":" + std::to_string(line.first);
        const std::vector<std::string> w = SplitWords(line.second);
        // font <name> <ttf> <sizes> [page] [nokern]
        if (w.size() < 4 || w.size() > 6 || w[0] != "font") Fail(where, "expected: font NAME TTF SIZES [PAGE]");
        std::vector<int> sizes;
        std::stringstream ss(w[3]);
        std::string s;
        while (std::getline(ss, s, ',')) {
            double v;
            // Only whole numbers pass, so 12.5 is refused here; the range and the count of sizes
            // are left to BakeFont, whose error is reported below.
            if (!ParseNumber(s, v) || v != int(v)) Fail(where, "bad size list '" + w[3] + "'");
            sizes.push_back(int(v));
        }
        double page = 512;
        // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767
        // is 512.
        if (w.size() >= 5 && (!ParseNumber(w[4], page) || page < 64 || page > 2048 || (int(page) & (int(page) - 1))))
            Fail(where, "the page is a power of two from 64 to 2048");
        // nokern counts only as the sixth word, so a line that uses it has to spell out the page
        // too.
        const bool kern = !(w.size() == 6 && w[5] == "nokern");
        if (w.size() == 6 && w[5] != "nokern") Fail(where, "unknown option '" + w[5] + "'");
        BakedFont baked = BakeFont(FontFile(w[2], areaDir, where), sizes, unsigned(page), kern);
        if (!baked.ok) Fail(where, baked.error);
        Add(w[1] + "_ENGLISH.fnt", baked.fnt, where);
        Add(w[1] + "_ENGLISH.png", baked.png, where);
        if (kern) Add(w[1] + "_ENGLISH.kern", baked.kern, where);
    }
}

// Reads the file as a stream of commands on a current image. An image line stores the one before
// it and opens a new canvas; shape lines draw on it at once and are also kept as words for the
// icons; a font line sets the font for later texts, across images too.
void Generator::Art(const std::string& p_sPath, const std::string& p_sArea)
{
    const std::string areaDir = m_options.sSource + "/" + p_sArea;
    std::unique_ptr<Canvas> canvas;
    ArtPicture* picture = nullptr;
    std::string image, imageWhere;
    // The default font is looked up before any line is read, so it has to exist even if no text is
    // drawn.
    std::string ttf = FontFile("DejaVuSans.ttf", areaDir, p_sPath);
    // Encodes and adds the current image, if there is one. Resetting the canvas makes a second
    // call do nothing.
    auto finish = [&]() {
        if (canvas) Add(image, EncodeRgbaPng(canvas->Width(), canvas->Height(), canvas->Pixels()), imageWhere);
        canvas.reset();
    };
    for (const auto& line : Lines(p_sPath)) {
        const std::string where = p_sPath + ":" + std::to_string(line.first);
        const std::vector<std::string> w = SplitWords(line.second);
        const std::string& op = w[0];
        auto number = [&](size_t i) {
            double v = 0;
            if (i >= w.size() || !ParseNumber(w[i], v))
                Fail(where, "expected a number as word " + std::to_string(i + 1));
            return v;
        };
        auto colour = [&](size_t i) {
            Rgba c;
            if (i >= w.size() || !ParseColour(w[i], c)) Fail(where, "expected a colour #RRGGBB or #RRGGBBAA");
            return c;
        };
        if (op == "image") {
            // The previous image must be stored first: its path is claimed there, so CheckFree
            // below sees it if this line repeats it.
            finish();
            if (w.size() < 4 || w.size() > 5) Fail(where, "expected: image PATH WIDTH HEIGHT [BACKGROUND]");
            const double width = number(2), height = number(3);
            if (width < 1 || height < 1 || width > 2048 || height > 2048 || width != int(width) ||
                height != int(height))
                Fail(where, "an image is 1 to 2048 pixels each way");
            if (w[1].size() < 5 || w[1].compare(w[1].size() - 4, 4, ".png") != 0) Fail(where, "an image is a .png");
            image = w[1];
            imageWhere = where;
            // A repeated path has to stop here, or the lines below would overwrite the earlier
            // picture's shapes in m_pictures.
            CheckFree(image, where);  // claimed by Add when the image is done
            canvas.reset(new Canvas(unsigned(width), unsigned(height), w.size() == 5 ? colour(4) : Rgba{0, 0, 0, 0}));
            picture = &m_pictures[image];
            *picture = ArtPicture{unsigned(width), unsigned(height), w.size() == 5 ? colour(4) : Rgba{0, 0, 0, 0}, {}};
            continue;
        }
        if (op == "font") {
            if (w.size() != 2) Fail(where, "expected: font TTF");
            ttf = FontFile(w[1], areaDir, where);
            continue;
        }
        if (!canvas) Fail(where, "a shape comes after an image line");
        // Recorded before the word count is checked; a bad line throws, and then no icon is drawn
        // from it.
        picture->shapes.push_back(w);
        if (op == "rect") {
            if (w.size() != 6) Fail(where, "expected: rect X Y W H COLOUR");
            canvas->Rect(number(1), number(2), number(3), number(4), colour(5));
        } else if (op == "circle") {
            if (w.size() != 5) Fail(where, "expected: circle X Y R COLOUR");
            canvas->Circle(number(1), number(2), number(3), colour(4));
        } else if (op == "poly") {
            // The keyword, the colour and x y pairs make an even count; eight words are the
            // smallest, a triangle.
            if (w.size() < 8 || w.size() % 2 != 0) Fail(where, "expected: poly COLOUR X1 Y1 X2 Y2 X3 Y3 ...");
            std::vector<double> points;
            for (size_t i = 2; i < w.size(); ++i) points.push_back(number(i));
            canvas->Polygon(points, colour(1));
        } else if (op == "text" || op == "ctext") {
            if (w.size() < 6) Fail(where, "expected: " + op + " X Y SIZE COLOUR TEXT");
            const double size = number(3);
            if (size < 4 || size > 200 || size != int(size)) Fail(where, "a text size is 4 to 200 pixels");
            std::string error;
            if (!canvas->Text(number(1), number(2), int(size), colour(4), RestAfterWords(line.second, 5), ttf,
                              op == "ctext", error))
                Fail(where, error);
        } else {
            Fail(where, "unknown shape '" + op + "'");
        }
    }
    finish();
}

// Turns each line into a sound id and, for tone and music, a claimed file and a queued chain. A
// tone is one sox step; music adds an oggenc step that encodes sox's output.
void Generator::Sounds(const std::string& p_sPath, const std::string& p_sArea)
{
    (void)p_sArea;
    // Sox effects that read or write files of their own are refused: a recipe
    // only ever makes the one sound it names.
    static const char* const kRefused[] = {"noiseprof", "noisered", "-p", "--plot", "spectrogram", "splice", "newfile"};
    for (const auto& line : Lines(p_sPath)) {
        const std::string where = p_sPath + ":" + std::to_string(line.first);
        const std::vector<std::string> w = SplitWords(line.second);
        const std::string& op = w[0];
        // An alias claims nothing and queues nothing; Finish checks that some source makes the
        // file.
        if (op == "alias") {
            // alias ID FILE: an id for a file that files/ or another line makes.
            if (w.size() != 3) Fail(where, "expected: alias ID FILE");
            if (!IsTitlePath(w[2])) Fail(where, "'" + w[2] + "' is not a relative title path");
            AddSound(w[1], w[2], where);
            continue;
        }
        if (op != "tone" && op != "music") Fail(where, "unknown sound kind '" + op + "'");
        if (w.size() < 6 || w[3] != "synth") Fail(where, "expected: " + op + " ID FILE synth SECONDS ...");
        const std::string& file = w[2];
        const char* ext = op == "tone" ? ".wav" : ".ogg";
        // Eleven characters leave at least one for the name between "audio/" and the extension.
        // Testing the length first also keeps size() - 4 from wrapping below zero. Bad characters
        // in the path are caught by Claim.
        if (file.size() < 11 || file.compare(0, 6, "audio/") != 0 || file.compare(file.size() - 4, 4, ext) != 0)
            Fail(where, std::string("a ") + op + " is written to audio/<name>" + ext);
        std::vector<std::string> effects(w.begin() + 3, w.end());
        for (const std::string& e : effects) {
            if (e.find('/') != std::string::npos) Fail(where, "a sound recipe names no files ('" + e + "')");
            for (const char* r : kRefused)
                if (e == r) Fail(where, "the effect '" + e + "' is not allowed");
        }
        AddSound(w[1], file, where);
        Claim(file, where);
        // The id and the claim above stand even when audio is off: the sound table still lists the
        // file, and skipped tells Write to leave an existing copy alone.
        if (!m_options.bAudio) {
            m_result.skipped.insert(file);
            continue;
        }
        // Repeatable sox output: no dither, fixed seed (-R); tones are 16-bit
        // mono at 22050 Hz, music 44100 Hz stereo before Vorbis.
        const bool music = op == "music";
        std::vector<std::string> args = {
            "sox", "-R", "-D",       "-q", "-n", "-r", music ? "44100" : "22050", "-c", music ? "2" : "1",
            "-b",  "16", "sound.wav"};
        args.insert(args.end(), effects.begin(), effects.end());
        CommandChain chain{where, "", "", {CommandStep{args, "sound.wav"}}};
        if (music) {
            // A fixed stream serial, given here in line order however the
            // chains finish: oggenc picks a random one otherwise.
            chain.steps.push_back(CommandStep{{"oggenc", "-Q", "-q", "1", "--serial",
                                               std::to_string(1000 + ++m_iSerial), "-o", "sound.ogg", "sound.wav"},
                                              "sound.ogg"});
        }
        Queue(file, std::move(chain));
    }
}

// A stream serial for an Ogg file, fixed by its name (FNV-1a), below 2^31.
static uint32_t NameSerial(const std::string& p_sName)
{
    uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps modulo 2^32, which the hash relies on. Since the result feeds the
    // encoded files, a change here changes the bytes of the Ogg voice lines.
    for (unsigned char c : p_sName) h = (h ^ c) * 16777619u;
    return h & 0x7FFFFFFFu;
}

void Generator::Voices(const std::string& p_sPath, const std::string& p_sArea)
{
    (void)p_sArea;
    // Set once the program has been found, so it is looked for only when a voice is really to be
    // made and not again for each line.
    bool checked = false;
    for (const auto& line : Lines(p_sPath)) {
        const std::string where = p_sPath + ":" + std::to_string(line.first);
        const std::vector<std::string> w = SplitWords(line.second);
        // ID FILE text...
        if (w.size() < 3) Fail(where, "expected: ID FILE TEXT");
        const std::string& file = w[1];
        const bool ogg = file.size() >= 11 && file.compare(file.size() - 4, 4, ".ogg") == 0;
        if (file.size() < 11 || file.compare(0, 6, "audio/") != 0 ||
            (!ogg && file.compare(file.size() - 4, 4, ".wav") != 0))
            Fail(where, "a voice line is written to audio/<name>.ogg or audio/<name>.wav");
        const std::string text = RestAfterWords(line.second, 2);
        AddSound(w[0], file, where);
        Claim(file, where);
        if (!m_options.bVoices) {
            m_result.skipped.insert(file);
            continue;
        }
        if (!checked && !ProgramExists("espeak-ng"))
            Fail(where, "espeak-ng is not installed (scripts/setup-deps installs it; --no-voices leaves voices alone)");
        checked = true;
        // The text goes through a file, so nothing in it is taken as an option.
        CommandChain chain{where, "voice.txt", text + "\n", {}};
        chain.steps.push_back(
            CommandStep{{"espeak-ng", "-v", "en-us", "-s", "150", "-f", "voice.txt", "-w", "voice.wav"}, "voice.wav"});
        // Speech keeps its words at 11025 Hz, a quarter of the bytes
        // espeak-ng writes: in 8 bits for a WAV line; in 16 bits, then Vorbis
        // at its lowest quality, for an Ogg line (a fifth of the WAV's size, the
        // same number of samples, so a line lasts as long). No dither, and the
        // stream serial comes from the file name, so the bytes repeat exactly
        // and do not move when another line is added.
        chain.steps.push_back(
            CommandStep{{"sox", "-R", "-D", "-q", "voice.wav", "-r", "11025", "-b", ogg ? "16" : "8", "voice11.wav"},
                        "voice11.wav"});
        if (ogg) {
            chain.steps.push_back(CommandStep{{"oggenc", "-Q", "-q", "-1", "--serial", std::to_string(NameSerial(file)),
                                               "-o", "voice.ogg", "voice11.wav"},
                                              "voice.ogg"});
        }
        Queue(file, std::move(chain));
    }
}

void Generator::Icons(const std::string& p_sPath)
{
    // icon PATH SIZES [CORNER], then its place lines: PATH-N.png for each
    // size N and PATH.svg, loose under icons/ beside the archive.
    IconRecipe recipe;
    std::string path, where;
    std::vector<unsigned> sizes;
    // Draws the icon gathered so far. It runs at the next icon line and at the end of the file;
    // the first icon line finds an empty path and returns. Only the places need clearing, since
    // the icon line sets everything else anew.
    auto finish = [&]() {
        if (path.empty()) return;
        if (recipe.places.empty()) Fail(where, "an icon needs at least one place line");
        // Each size is its own file, as icons/app-48.png; a size listed twice fails as a path made
        // twice.
        for (unsigned size : sizes) Add(path + "-" + std::to_string(size) + ".png", RenderIconPng(recipe, size), where);
        const std::string svg = RenderIconSvg(recipe);
        Add(path + ".svg", Bytes(svg.begin(), svg.end()), where);
        recipe.places.clear();
    };
    for (const auto& line : Lines(p_sPath)) {
        const std::string lineWhere = p_sPath + ":" + std::to_string(line.first);
        const std::vector<std::string> w = SplitWords(line.second);
        if (w[0] == "icon") {
            finish();
            if (w.size() < 3 || w.size() > 4) Fail(lineWhere, "expected: icon PATH SIZES [CORNER]");
            if (w[1].compare(0, 6, "icons/") != 0 || !IsTitlePath(w[1] + ".svg"))
                Fail(lineWhere, "an icon's path is icons/NAME");
            sizes.clear();
            std::stringstream ss(w[2]);
            std::string s;
            double size = 0, grid = 0;
            while (std::getline(ss, s, ',')) {
                if (!ParseNumber(s, size) || size != int(size) || size < 16 || size > 1024)
                    Fail(lineWhere, "an icon's sizes are whole numbers from 16 to 1024, as 48,64");
                sizes.push_back(unsigned(size));
                // The largest size becomes the grid, the unit for corners and places. For 48,64
                // the grid is 64, a corner may be up to 32, and the 48 pixel image is drawn at
                // 0.75.
                grid = std::max(grid, size);
            }
            double corner = 0;
            if (w.size() == 4 && (!ParseNumber(w[3], corner) || corner < 0 || corner > grid / 2))
                Fail(lineWhere, "an icon's corner radius is from 0 to half its largest size");
            path = w[1];
            where = lineWhere;
            recipe.grid = grid;
            recipe.corner = corner;
            continue;
        }
        if (w[0] != "place") Fail(lineWhere, "unknown icon line '" + w[0] + "'");
        if (path.empty()) Fail(lineWhere, "a place line comes after an icon line");
        if (w.size() != 8) Fail(lineWhere, "expected: place PICTURE X Y SIZE AT_X AT_Y AT_SIZE");
        double v[6];
        for (size_t i = 0; i < 6; ++i)
            if (!ParseNumber(w[i + 2], v[i])) Fail(lineWhere, "expected a number as word " + std::to_string(i + 3));
        auto it = m_pictures.find(w[1]);
        if (it == m_pictures.end()) Fail(lineWhere, "no art.txt draws the picture '" + w[1] + "'");
        if (it->second.HasText()) Fail(lineWhere, "the picture '" + w[1] + "' holds text, which an icon cannot");
        // PlaceMapping divides by the first size, so 0 must not get through.
        if (v[2] <= 0 || v[5] <= 0) Fail(lineWhere, "a place's squares have sizes above 0");
        recipe.places.push_back(IconPlace{&it->second, v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    finish();
}

// Reads one area's sources in a fixed order. icons.txt is accepted but not read here, as Run
// handles it after all areas.
void Generator::Area(const std::string& p_sArea)
{
    const std::string dir = m_options.sSource + "/" + p_sArea;
    static const char* const kKnown[] = {"files",      "text.tsv",   "fonts.txt", "art.txt",
                                         "sounds.txt", "voices.txt", "icons.txt"};
    // An unknown name stops the run, so a misspelt recipe is not silently left out.
    for (const std::string& name : ListFolder(dir)) {
        if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown) && name != "README.md")
            Fail(dir + "/" + name, "not a source the generator knows (see title/README.md)");
    }
    if (IsDirectory(dir + "/files")) CopyFiles(dir + "/files", "", p_sArea);
    if (IsRegularFile(dir + "/text.tsv")) TextRows(dir + "/text.tsv");
    if (IsRegularFile(dir + "/fonts.txt")) Fonts(dir + "/fonts.txt", p_sArea);
    if (IsRegularFile(dir + "/art.txt")) Art(dir + "/art.txt", p_sArea);
    if (IsRegularFile(dir + "/sounds.txt")) Sounds(dir + "/sounds.txt", p_sArea);
    if (IsRegularFile(dir + "/voices.txt")) Voices(dir + "/voices.txt", p_sArea);
}

// Makes the two tables that gather rows from all areas, so it must follow the last of them. It
// needs only the claims, not the sounds' bytes, and can run while chains are still working.
void Generator::Finish()
{
    // The text table's rows sorted by key in byte order: the engine finds
    // keys by binary search.
    std::string csv = "ID\tENGLISH\r\n";
    // Texts hold no tab, CR or line feed (TextRows saw to that), so each row stays two cells on
    // one line.
    for (const auto& row : m_text) csv += row.first + "\t" + row.second.first + "\r\n";
    Add("font/text.csv", Bytes(csv.begin(), csv.end()), "text rows");

    std::string conf = "<sound_id>\n";
    for (const SoundEntry& e : m_sounds) {
        if (!m_owner.count(e.sFile)) Fail(e.sWhere, "sound file " + e.sFile + " is made by no source");
        // No escaping is needed: IsSoundId and IsTitlePath, which every claimed path has passed,
        // admit no quote, ampersand or angle bracket.
        conf += "\t<sound id=\"" + e.sId + "\" filename=\"" + e.sFile + "\"/>\n";
    }
    conf += "</sound_id>\n";
    Add("audio/soundid.conf", Bytes(conf.begin(), conf.end()), "sound lines");
}

// Collects writes and removals in an OutputSet and commits them in one go. sOut gets the archive
// and the loose files, sLoose every file as it is; either may be empty, and then nothing goes
// there.
void Generator::Write(const std::string& p_sArchive)
{
    // Every output is written beside the file it replaces and moved in only
    // once all are written: a run that fails leaves the previous title.
    OutputSet out;
    out.FailStep(m_options.iFailingStep);
    std::vector<std::string> removed;
    if (!m_options.sOut.empty()) {
        out.Put(m_options.sOut + "/data.arc", Bytes(p_sArchive.begin(), p_sArchive.end()));
        for (const auto& f : m_result.files)
            if (IsLooseFile(f.first)) out.Put(m_options.sOut + "/" + f.first, f.second);
        // Sounds and icons no source makes any more are removed; skipped ones stay.
        for (const char* folder : {"audio", "icons"}) {
            const std::string dir = m_options.sOut + "/" + folder;
            for (const std::string& name : ListFolder(dir)) {
                const std::string rel = std::string(folder) + "/" + name;
                // m_result.files lacks the sounds that this run was told not to make, so skipped
                // is asked as well; without it a run with audio off would delete them. A subfolder
                // is not a regular file and stays.
                if (IsRegularFile(dir + "/" + name) && !m_result.files.count(rel) && !m_result.skipped.count(rel)) {
                    out.Remove(dir + "/" + name);
                    removed.push_back(rel);
                }
            }
        }
    }
    if (!m_options.sLoose.empty())
        for (const auto& f : m_result.files) out.Put(m_options.sLoose + "/" + f.first, f.second);
    std::string error;
    if (!out.Commit(error)) throw Stop{error};
    // Logged after the commit, so a failed run reports no removals.
    for (const std::string& rel : removed) m_log << "removed " << rel << "\n";
}

// The steps depend on their order: icons need every area's pictures, the archive needs the tables
// from Finish, and Write needs the bytes from CollectSounds. A Stop or std::exception thrown on
// the way is caught and still passes the cleanup at the end.
TitleResult Generator::Run()
{
    // mkdtemp writes the real name over the X's, so this is an array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/zoqtitle.XXXXXX";
    if (!mkdtemp(tmpl)) {
        m_result.sError = "cannot make a temporary folder";
        return m_result;
    }
    m_sTemp = tmpl;
    // The runner gets the folder its chains work under, so the folder comes first. 0 workers means
    // the default.
    m_runner.reset(new ChainRunner(m_sTemp, m_options.uiWorkers > 0 ? m_options.uiWorkers : DefaultWorkers()));
    try {
        if (!IsDirectory(m_options.sSource)) Fail(m_options.sSource, "no such source folder");
        // The external programs run while the recipes are read and the
        // pictures and fonts are made.
        for (const std::string& area : ListFolder(m_options.sSource)) {
            if (!IsDirectory(m_options.sSource + "/" + area)) continue;
            Area(area);
        }
        // Icons draw pictures of any area: they come once every area is read.
        for (const std::string& area : ListFolder(m_options.sSource)) {
            const std::string icons = m_options.sSource + "/" + area + "/icons.txt";
            if (IsRegularFile(icons)) Icons(icons);
        }
        Finish();
        // The archive holds no sounds: it is packed while they are made.
        std::string arc;
        if (!m_options.sOut.empty()) {
            std::vector<ArchiveEntry> entries;
            for (const auto& f : m_result.files)
                if (!IsLooseFile(f.first))
                    entries.push_back(ArchiveEntry{f.first, std::string(f.second.begin(), f.second.end()), true});
            arc = BuildArchive(entries, true);
        }
        CollectSounds();
        Write(arc);
    } catch (const Stop& s) {
        m_result.sError = s.sWhat;
    } catch (const std::exception& e) {
        m_result.sError = e.what();
    }
    m_runner.reset();  // waits for running chains before their folders go
    // Clears files left directly in the folder, since rmdir removes only an empty one.
    for (const std::string& name : ListFolder(m_sTemp)) std::remove((m_sTemp + "/" + name).c_str());
    rmdir(m_sTemp.c_str());
    // A failed run hands back no files, so a caller cannot take a partial title for a whole one.
    if (!m_result.sError.empty()) m_result.files.clear();
    return m_result;
}

}  // namespace

// Checks the path part by part between slashes. audio/a.wav passes; /a, a//b, a/ and a/../b do
// not, as each has a leading slash or an empty or dot-dot part. At most 255 characters.
bool IsTitlePath(const std::string& p_sPath)
{
    if (p_sPath.empty() || p_sPath.size() >= 256 || p_sPath[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = p_sPath.find('/', start);
        const std::string part = p_sPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool IsLooseSound(const std::string& p_sPath)
{
    auto ends = [&](const char* e) {
        const size_t n = std::strlen(e);
        return p_sPath.size() > n && p_sPath.compare(p_sPath.size() - n, n, e) == 0;
    };
    return p_sPath.compare(0, 6, "audio/") == 0 && (ends(".wav") || ends(".ogg"));
}

// Anything under icons/ is loose whatever its extension, copied files included.
bool IsLooseFile(const std::string& p_sPath)
{
    return IsLooseSound(p_sPath) || p_sPath.compare(0, 6, "icons/") == 0;
}

TitleResult GenerateTitle(const TitleOptions& p_options, std::ostream& p_rLog)
{
    Generator g(p_options, p_rLog);
    return g.Run();
}

}  // namespace ztool
