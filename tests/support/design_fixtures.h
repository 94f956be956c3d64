// Test support for the design document: the module's template design loaded into
// the global instance, and the template's record lines as the library carries them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "module/module_app.h"
#include "platform/embedded_resource.h"

// The global template design, attached and read from the compiled-in template once.
inline CUserRecDB& LoadedTemplate() {
  QorDataExtAttach();
  CUserRecDB* design = GetUdfDB();
  if (design->GetRecCount() == 0) {
    EXPECT_EQ(1, design->ReadPSSDT());
  }
  return *design;
}

// The template file's lines without quotes and line ends (the header first).
inline std::vector<std::string> TemplateLines() {
  const qordata::EmbeddedResource* resource = qordata::FindEmbeddedResource("PSSDT.udf");
  std::vector<std::string> lines;
  if (resource == nullptr) return lines;
  std::string text(reinterpret_cast<const char*>(resource->data), resource->size);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    if (!line.empty()) lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// The template's record line of variable `id` (the template has IDs 1..287 without gaps).
inline std::string TemplateLine(int id) { return TemplateLines().at(static_cast<size_t>(id)); }

// `line` with its Value column (84, 21 characters) replaced and its frozen column
// (107) set or blank.
inline std::string WithValue(std::string line, const std::string& value, bool frozen = false) {
  line.resize(108, ' ');
  line.replace(84, 21, (value + std::string(21, ' ')).substr(0, 21));
  line[107] = frozen ? '1' : ' ';
  return line;
}

// A user data file line: the text in double quotes, ended by CR LF.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\"\r\n"; }

// Every field of every record of `design`, one line each, and whether it is the
// record's owner: two designs hold the same records when these are equal.
inline std::vector<std::string> DesignSnapshot(const CUserRecDB& design) {
  std::vector<std::string> lines;
  CUserRecDB::RecordIterator it;
  for (const CUDFRecord* r = design.GetFirstRecord(it); r != nullptr; r = design.GetNextRecord(it)) {
    std::ostringstream line;
    line.precision(17);
    line << r->m_nID << '|' << r->m_strName << '|' << r->m_strDescription << '|' << r->m_eType << '|'
         << r->m_strFormatUS << '|' << r->m_strFormatSI << '|' << r->m_dMin << '|' << r->m_dMax << '|'
         << r->m_dDefault << '|' << r->m_strDefaultText << '|' << r->m_dValue << '|' << r->m_strValueText << '|'
         << r->m_bIsOutput << '|' << r->m_bAuxFlag << '|' << r->m_bUserSet << '|' << (r->GetUDF() == &design);
    lines.push_back(line.str());
  }
  return lines;
}
