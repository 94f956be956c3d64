// qordata design pictures: the two pictures a host shows for a design, its
// schematic and its device package, as BMP files.
#include <iostream>

#include "cli/design_road_commands.h"
#include "cli/exit_status.h"
#include "components/picture_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "services/database_load.h"
#include "services/design_file.h"
#include "services/design_road.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"

namespace {
// Builds the design's key for a missing-picture warning: "DC" when IsDC holds and "AC" otherwise,
// then family and package each as name and value from FamilyText and PackageText, so a family 17,
// package 16 design reads "AC input, family ... (17), package R(TO-263) (16)".
std::string DesignKeyText(const CUserRecDB& design) {
  return std::string(design.IsDC() ? "DC" : "AC") + " input, family " + FamilyText(design.GetFamily()) +
         ", package " + PackageText(design.GetPackage());
}

// One picture to export: its word for messages and the table, its file name inside the target
// folder, and the bitmap PictureOf returned, which is null when the picture databases hold none
// for the design.
struct Picture {
  const char* what;
  const char* fileName;
  const QorBitmap* bitmap;
};
}  // namespace

int ExportDesignPictures(const DesignPicturesOptions& options) {
  CUserRecDB design;
  LoadDesign(design, InputFile(options.file));
  std::vector<std::string> warnings;
  LoadPictureDatabases(warnings);
  // Both bitmaps are looked up before anything touches the disk, so one missing picture stops the
  // command with no folder and no file made.
  const Picture pictures[] = {{"schematic", "schematic.bmp", qordata::PictureOf(GetDesignBitmap(&design))},
                              {"package", "package.bmp", qordata::PictureOf(GetComponentBitmap(&design))}};
  bool complete = true;
  // Each missing picture adds its own warning, so a design lacking both gets two lines, schematic
  // first, in the order of `pictures`.
  for (const Picture& picture : pictures) {
    if (picture.bitmap != nullptr) continue;
    complete = false;
    warnings.push_back(options.file + ": the module has no " + picture.what + " picture for " +
                       DesignKeyText(design) + "; nothing written");
  }
  // The database-load warnings and the missing-picture warnings go out together; the result is
  // kExitFound, exit status 1 per the command's help.
  if (!complete) {
    Warn(warnings);
    return kExitFound;
  }

  MakeFolders(options.folder);
  // Adds the separator only when it is absent, so "out" and "out/" both give "out/schematic.bmp".
  const std::string folder = options.folder.back() == '/' ? options.folder : options.folder + "/";
  Table table{{"picture", "width", "height", "file"}, {}};
  for (const Picture& picture : pictures) {
    const std::string path = folder + picture.fileName;
    WriteBitmap(*picture.bitmap, path);
    table.rows.push_back({picture.what, picture.bitmap->width, picture.bitmap->height, path});
  }
  // Warnings from loading the picture databases are still printed on success, before the table of
  // written files.
  Warn(warnings);
  WriteTable(std::cout, table, OutputFormat::kTable, Json(), "");
  return kExitSuccess;
}
