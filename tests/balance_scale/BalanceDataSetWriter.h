/*
 * Builds data set XML from plain structs and parses it back into arrays for the balance-scale
 * tests. A test fills BalanceSublevelText records, WriteBalanceDataSet joins them into one
 * document, and BalanceArrays clears its arrays before loading that text into them.
 */
#ifndef TESTS_BALANCE_SCALE_BALANCEDATASETWRITER_H
#define TESTS_BALANCE_SCALE_BALANCEDATASETWRITER_H

#include <string>
#include <vector>

#include "minigames/balance_scale/BalanceDataSet.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

// Writes balance-scale data sets for the tests: sublevels with their
// attributes and questions, as the file holds them.
struct BalanceQuestionText {
    // "-1" stands for an answer the question does not use, so {"4", "4"} is a question with a
    // single answer.
    std::string target, a1, a2 = "-1", a3 = "-1";
};

struct BalanceSublevelText {
    std::string element = "sublevel";
    std::string attributes;  // written as they stand, e.g. R"(sublevel_index="1.1")"
    std::vector<BalanceQuestionText> questions;
    // Raw XML put after the questions, with its own indent and line end; the way to write a
    // question that lacks attributes.
    std::string extraChildren;
};

inline std::string WriteBalanceDataSet(const std::vector<BalanceSublevelText>& p_sublevels)
{
    // Nothing is escaped, so the texts must already be valid inside XML attributes.
    std::string s = "<?xml version=\"1.0\"?>\n<dataset>\n";
    for (const BalanceSublevelText& sub : p_sublevels) {
        s += "  <" + sub.element + " " + sub.attributes + ">\n";
        for (const BalanceQuestionText& q : sub.questions)
            s += "    <question target_value=\"" + q.target + "\" correct_answer_1=\"" + q.a1 +
                 "\" correct_answer_2=\"" + q.a2 + "\" correct_answer_3=\"" + q.a3 + "\"/>\n";
        s += sub.extraChildren;
        s += "  </" + sub.element + ">\n";
    }
    return s + "</dataset>\n";
}

// Parsed arrays of a data set text.
struct BalanceArrays {
    zoq::PF_DataSetManager::PF_Question questions[zoq::PF_DataSetManager::kMaxQuestions];
    zoq::PF_DataSetManager::PF_Sublevel sublevels[zoq::PF_DataSetManager::kMaxSublevels];
    int loaded = 0;

    explicit BalanceArrays(const std::string& p_text)
    {
        // Clearing comes first so that records the text does not fill can be told by their -1
        // counts and empty texts.
        zoq::PF_DataSetManager::Clear(questions, sublevels);
        // The parser gets a writable copy that ends in a zero, which the length passed leaves out.
        // Declared before the document, the copy outlives it.
        std::vector<char> bytes(p_text.begin(), p_text.end());
        bytes.push_back('\0');
        xml::Document doc(bytes.data(), static_cast<int>(p_text.size()));
        const xml::Element* root = doc.GetRoot();
        const xml::Element* top = root ? root->IterateChildren(nullptr) : nullptr;
        loaded = zoq::PF_DataSetManager::LoadFromElement(top, questions, sublevels);
    }
};

#endif
