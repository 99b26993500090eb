#pragma once
// Vocabulary: the Chinese words the benchmark's records are made of, each held in UTF-8 and GBK,
// and the two keywords the benchmark searches for. No word shares a character with a keyword, so
// a keyword occurs exactly where the generator puts it and the expected counts are known.

#include <string>
#include <vector>

namespace lumvex {

struct Word {
  std::string utf8;
  std::string gbk;
};

class Vocabulary {
 public:
  // Encodes every word in GBK; throws std::logic_error when a word contains a keyword character.
  Vocabulary();

  const Word& rareKeyword() const { return rareKeyword_; }      // a name, on ~0.01% of records
  const Word& commonKeyword() const { return commonKeyword_; }  // a status, on ~10% of records

  std::vector<Word> surnames;
  std::vector<Word> givenNames;
  std::vector<Word> cities;
  std::vector<Word> districts;
  std::vector<Word> roads;
  std::vector<Word> statuses;
  std::vector<Word> remarks;
  Word header;
  Word houseNumber;      // "号", after the number in an address
  Word remarkSeparator;  // the full-width semicolon between remarks

 private:
  void CheckNoKeywordCharacters() const;

  Word rareKeyword_;
  Word commonKeyword_;
};

}  // namespace lumvex
