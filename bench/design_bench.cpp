// The default design read and written in its three forms (".UDF" text, ".udx" XML,
// binary archive), and the floor of the XML read: a bare expat parse of the same
// bytes with handlers that do nothing.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <string>

#include "bench/bench_support.h"
#include "design/user_rec_db.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {
struct DesignFiles {
  ScratchFolder folder{"qordata-bench-design-"};
  std::string udf = folder.File("default.UDF");
  std::string udx = folder.File("default.udx");
  std::string binary = folder.File("default.bin");
};

void WriteBinaryDesign(CUserRecDB& design, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  design.BinarySerialize(ar);
  ar.Flush();
  file.Close();
}

// As the tool reads one: the file opened once and handed to the library.
bool ReadBinaryDesign(CUserRecDB& design, const std::string& path) {
  CFile file(path.c_str(), CFile::modeRead);
  return design.ReadForm(file, EDesignForm::kBinary) == 1;
}

// The default design, as a host gets it: the template the start-up load reads.
// Reading a design file starts from that template, so the start-up step of
// loading it comes first.
void MakeDefault(CUserRecDB& design) {
  if (!LoadPSSDT() || !design.ReadPSSDT()) Die("no default design");
}

const DesignFiles& Files() {
  static DesignFiles files;
  static const bool written = [] {
    CUserRecDB design;
    MakeDefault(design);
    if (!design.Write(files.udf.c_str()) || !design.Write(files.udx.c_str())) Die("cannot write the default design");
    WriteBinaryDesign(design, files.binary);
    return true;
  }();
  (void)written;
  return files;
}

void SetFileCounter(benchmark::State& state, const std::string& path) {
  state.counters["file_bytes"] = static_cast<double>(FileSize(path));
}

void BM_ReadText(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    CUserRecDB design;
    if (!design.Read(path.c_str())) {
      state.SkipWithError("Read failed");
      break;
    }
  }
  SetFileCounter(state, path);
}

void BM_ReadBinary(benchmark::State& state) {
  const std::string& path = Files().binary;
  for (auto _ : state) {
    CUserRecDB design;
    if (!ReadBinaryDesign(design, path)) {
      state.SkipWithError("ReadForm failed");
      break;
    }
  }
  SetFileCounter(state, path);
}

void BM_Write(benchmark::State& state, const std::string& path) {
  CUserRecDB design;
  MakeDefault(design);
  for (auto _ : state) {
    if (!design.Write(path.c_str())) {
      state.SkipWithError("Write failed");
      break;
    }
  }
  SetFileCounter(state, path);
}

void BM_WriteBinary(benchmark::State& state) {
  CUserRecDB design;
  MakeDefault(design);
  const std::string path = Files().folder.File("written.bin");
  for (auto _ : state) WriteBinaryDesign(design, path);
  SetFileCounter(state, path);
}

// What every text or XML read starts with: a copy of the default template.
void BM_CopyTemplate(benchmark::State& state) {
  CUserRecDB source;
  MakeDefault(source);
  for (auto _ : state) {
    CUserRecDB design;
    if (!design.CopyRecords(source)) {
      state.SkipWithError("CopyRecords failed");
      break;
    }
  }
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// The file read whole and parsed in one piece, every event ignored.
void BM_BareExpat(benchmark::State& state) {
  const std::string& path = Files().udx;
  for (auto _ : state) {
    const std::string bytes = ReadWholeFile(path);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) {
      state.SkipWithError("expat refused the file");
      break;
    }
  }
  SetFileCounter(state, path);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const DesignFiles& files = Files();
  benchmark::RegisterBenchmark("design/read/udf", BM_ReadText, files.udf);
  benchmark::RegisterBenchmark("design/read/udx", BM_ReadText, files.udx);
  benchmark::RegisterBenchmark("design/read/binary", BM_ReadBinary);
  benchmark::RegisterBenchmark("design/read/expat_bare", BM_BareExpat);
  benchmark::RegisterBenchmark("design/copy/template", BM_CopyTemplate);
  benchmark::RegisterBenchmark("design/write/udf", BM_Write, files.folder.File("written.UDF"));
  benchmark::RegisterBenchmark("design/write/udx", BM_Write, files.folder.File("written.udx"));
  benchmark::RegisterBenchmark("design/write/binary", BM_WriteBinary);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
