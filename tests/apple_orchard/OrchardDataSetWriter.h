/*
 * Builds the XML of a question file in memory and runs it through the game's loader. Sublevel
 * opens an element, and the Question calls after it add children until the next Sublevel or Text
 * closes it, so Sublevel has to come first. Values are written without escaping, so they must not
 * contain quotes or markup.
 */
#ifndef TESTS_APPLE_ORCHARD_ORCHARDDATASETWRITER_H
#define TESTS_APPLE_ORCHARD_ORCHARDDATASETWRITER_H

#include <string>
#include <utility>
#include <vector>

#include "minigames/apple_orchard/AO_DataSetManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

// Writes orchard question files for the tests and loads them the way the game does.
class OrchardDataSetWriter {
public:
    using Attrs = std::vector<std::pair<std::string, std::string>>;

    // A negative box count leaves the attribute out. The name is kept in m_open so that the
    // closing tag matches it.
    OrchardDataSetWriter& Sublevel(const std::string& index, int boxes, const char* name = "sublevel")
    {
        Close();
        m_text += "<" + std::string(name) + " sublevel_index=\"" + index + "\"";
        if (boxes >= 0) m_text += " number_of_options_B=\"" + std::to_string(boxes) + "\"";
        m_text += ">\n";
        m_open = name;
        return *this;
    }
    // A question with every attribute set, overridden or removed ("" name: drop) by extra.
    OrchardDataSetWriter& Question(int green, int red, const Attrs& extra = {}, const char* name = "question")
    {
        // The right fraction follows from the counts: 3 green and 2 red give a ca_b of "3/5".
        Attrs a = {{"green", std::to_string(green)},
                   {"red", std::to_string(red)},
                   {"question_type", "green"},
                   {"ca_a", "likely"},
                   {"slider_1", "impossible"},
                   {"slider_2", "unlikely"},
                   {"slider_3", "50-50"},
                   {"slider_4", "likely"},
                   {"slider_5", "certain"},
                   {"ca_b", std::to_string(green) + "/" + std::to_string(green + red)},
                   {"wa_b", "1/10,2/10,9/10"}};
        // An override replaces the value in place and an unknown name is appended; if extra
        // repeats a name, the last value wins.
        for (const auto& e : extra) {
            bool found = false;
            for (auto& x : a)
                if (x.first == e.first) {
                    x.second = e.second;
                    found = true;
                }
            if (!found) a.push_back(e);
        }
        m_text += std::string("  <") + name;
        for (const auto& x : a)
            if (x.second != "\x01") m_text += " " + x.first + "=\"" + x.second + "\"";
        m_text += "/>\n";
        return *this;
    }
    // Can be called repeatedly with the same result, because the open element is closed only once.
    std::string Text()
    {
        Close();
        return "<apple_orchard>\n" + m_text + "</apple_orchard>\n";
    }
    void Load(zoq::AO_DataSetManager::AO_Question* q, zoq::AO_DataSetManager::AO_Sublevel* s)
    {
        std::string t = Text();
        LoadText(t, q, s);
    }
    static void LoadText(const std::string& t, zoq::AO_DataSetManager::AO_Question* q,
                         zoq::AO_DataSetManager::AO_Sublevel* s)
    {
        // The parser gets a writable copy, declared before the document so that it outlives it.
        // The terminator is added but not counted in the length passed on.
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back('\0');
        xml::Document doc(buf.data(), static_cast<int>(t.size()));
        // A document without a root passes null on, which the loader takes as no data.
        const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        zoq::AO_DataSetManager::LoadFromElement(top, q, s);
    }

private:
    void Close()
    {
        if (!m_open.empty()) m_text += "</" + m_open + ">\n";
        // Forgetting the name keeps a second call from writing another closing tag.
        m_open.clear();
    }
    std::string m_text;
    std::string m_open;
};

// Removes an attribute from a written question.
static const char* const kDrop = "\x01";

#endif
