/*
 * Builds XML text through chained calls, then parses it and hands an element to
 * WP_DataSetManager::LoadFromElement. Sublevel leaves its element open so that what is appended
 * next nests inside it, until another Sublevel or Text closes it. Arguments go into the markup
 * unescaped, so they must already be valid there.
 */
#ifndef TESTS_WORD_PROBLEM_WORDDATASETWRITER_H
#define TESTS_WORD_PROBLEM_WORDDATASETWRITER_H

#include <string>
#include <vector>

#include "minigames/word_problem/WP_DataSetManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

// Writes word-problem question files for the tests and loads them the way the game does.
class WordDataSetWriter {
public:
    WordDataSetWriter& Sublevel(const std::string& index, const char* name = "sublevel")
    {
        // Ends the previous sublevel first, so sublevels become siblings rather than nesting.
        Close();
        m_text += "<" + std::string(name);
        if (!index.empty()) m_text += " sublevel_index=\"" + index + "\"";
        m_text += ">\n";
        m_open = name;
        return *this;
    }
    // A question whose answers have these equations; every answer gets the
    // description (the first one's is what the game reads) and pile colours.
    WordDataSetWriter& Question(const std::vector<std::string>& equations, const std::string& description = "x",
                                const char* answerName = "answer")
    {
        m_text += "  <question>\n";
        // {"1+1", "3+4"} gives two answer elements in that order; an empty list leaves a question
        // without answers.
        for (const std::string& e : equations)
            m_text += std::string("    <") + answerName + " equation=\"" + e + "\" description=\"" + description +
                      "\" first_pile_colors=\"red\" second_pile_colors=\"red\"/>\n";
        m_text += "  </question>\n";
        return *this;
    }
    WordDataSetWriter& Raw(const std::string& text)
    {
        m_text += text;
        return *this;
    }
    std::string Text()
    {
        // Close clears m_open, so a repeated call returns the same text; a question added
        // afterwards lands outside the closed sublevel.
        Close();
        return "<word_problem>\n" + m_text + "</word_problem>\n";
    }
    void Load(zoq::WP_DataSetManager::WP_Question* q, zoq::WP_DataSetManager::WP_Sublevel* s)
    {
        LoadText(Text(), q, s);
    }
    static void LoadText(const std::string& t, zoq::WP_DataSetManager::WP_Question* q,
                         zoq::WP_DataSetManager::WP_Sublevel* s)
    {
        std::vector<char> buf(t.begin(), t.end());
        // The terminator is in the buffer but not in the length passed below.
        buf.push_back('\0');
        xml::Document doc(buf.data(), static_cast<int>(t.size()));
        const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        zoq::WP_DataSetManager::LoadFromElement(top, q, s);
    }

private:
    void Close()
    {
        if (!m_open.empty()) m_text += "</" + m_open + ">\n";
        m_open.clear();
    }
    std::string m_text;
    // Name of the element still awaiting its end tag, empty when there is none.
    std::string m_open;
};

#endif
