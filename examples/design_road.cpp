// Opens a design, picks a device and a core for it, and saves it in the three
// forms the module writes, reading each file back to show what it holds.
//
//   design_road DESIGN OUTFOLDER DEVICE_ID CORE_ID
#include <qordata/QorDataExt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void PrintError(const char* what, ILastError& holder) {
  int code = 0;
  const CString text = holder.GetLastError(code);
  std::fprintf(stderr, "%s: %s (code %d)\n", what, static_cast<const char*>(text), code);
}

// The binary form goes through an archive the host opens itself.
bool SaveBinary(CUserRecDB& design, const std::string& path) {
  CFile file;
  CFileException error(0, nullptr);
  if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error)) {
    std::fprintf(stderr, "%s: cannot be opened for writing\n", path.c_str());
    return false;
  }
  return design.WriteForm(file, EDesignForm::kBinary) != 0;
}

bool ReadBinary(CUserRecDB& design, const std::string& path) {
  CFile file;
  CFileException error(0, nullptr);
  return file.Open(path.c_str(), CFile::modeRead, &error) && design.ReadForm(file, EDesignForm::kBinary) != 0;
}

// Reads a saved file into a fresh design and tells what came back.
bool ReadBack(const std::string& path, EDesignForm form) {
  CUserRecDB copy;
  const bool read = form == EDesignForm::kBinary ? ReadBinary(copy, path) : copy.Read(path.c_str()) != 0;
  if (!read) {
    PrintError(path.c_str(), copy);
    return false;
  }
  std::printf("read back %s: %d variables, device %d, core %d\n", path.c_str(), copy.GetRecCount(),
              copy.GetJAXID(), copy.GetTransID());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: design_road DESIGN OUTFOLDER DEVICE_ID CORE_ID\n");
    return 2;
  }
  if (!LoadAllDB()) return 1;  // the databases, from the QorData folder beside the program

  CUserRecDB design;
  if (!design.Read(argv[1])) {  // read on top of the default template
    PrintError(argv[1], design);
    return 1;
  }
  CQorCompRec* device = GetCompDB()->Find(std::atoi(argv[3]));
  CTrfRecord* core = GetTransDB()->Find(std::atoi(argv[4]));
  if (device == nullptr || core == nullptr) {
    std::fprintf(stderr, "no device %s or no core %s in the databases\n", argv[3], argv[4]);
    return 1;
  }
  design.SaveJAXRecord(device, 0);
  design.SaveTRFRecord(core, 0);
  std::printf("picked device %d %s and core %d %s\n", design.GetJAXID(), static_cast<const char*>(device->m_strName),
              design.GetTransID(), static_cast<const char*>(core->m_strCoreType));

  const std::string base = std::string(argv[2]) + "/supply";
  // Write picks the text or the XML form by the name, and replaces a file only
  // once all of it was written.
  const struct {
    std::string path;
    EDesignForm form;
  } saves[] = {{base + ".UDF", EDesignForm::kUserData},
               {base + ".udx", EDesignForm::kXml},
               {base + ".qdb", EDesignForm::kBinary}};
  for (const auto& save : saves) {
    const bool saved = save.form == EDesignForm::kBinary ? SaveBinary(design, save.path)
                                                         : design.Write(save.path.c_str()) != 0;
    if (!saved) {
      PrintError(save.path.c_str(), design);
      return 1;
    }
    if (!ReadBack(save.path, save.form)) return 1;
  }
  return 0;
}
