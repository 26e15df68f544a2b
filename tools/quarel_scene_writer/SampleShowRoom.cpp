/*
 * Writes a showroom directory from one table of packages: first the folder list and the catalog as
 * JSON, then a folder per package with its scene, its own JSON and a generated preview. The same
 * ids and relative paths appear in folder names, file names and JSON, so they are derived from the
 * package entry and the catalog guid. Work stops at the first failure found, and files written
 * before it stay on disk.
 */
#include "SampleShowRoom.h"

#include "SampleScenes.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <cstdio>
#include <fstream>

namespace quarel_scene_writer {
namespace {

// The id serves as a folder name, a JSON file name and the stem of the resource ids, so it has to
// be unique and valid as a file name.
struct SamplePackage {
  std::string id;
  std::string title;
  std::string description;
  std::string sceneSample; // file name among sampleScenes()
  unsigned char tint[3];
};

const char* const kCatalogGuid = "sample-catalog";

const std::vector<SamplePackage>& samplePackages() {
  static const std::vector<SamplePackage> packages = {
      {"box-package", "Box", "One box with a material.", "box.vrzel", {200, 90, 40}},
      {"node-tree-package", "Node tree", "A small assembly of nodes.", "node_tree.vrzel", {40, 120, 200}},
  };
  return packages;
}

// Relative to the ShowRoom folder and with a forward slash, because the text is used both as a
// path on disk and as the start of the links in the package JSON.
std::string packageFolder(const SamplePackage& package) { return "Shared Packages/" + package.id; }

bool writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A 64 x 64 preview: the package's tint fading to white along the diagonal.
bool writePreview(const std::filesystem::path& path, const unsigned char tint[3]) {
  constexpr int kSize = 64;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(kSize * 3);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // x + y runs from 0 to 126, so fade goes from 0 at the top left to 255 at the bottom
        // right. At x + y = 63 fade is 127, and a tint of 200 becomes 200 + 55 * 127 / 255 = 227.
        const int fade = (x + y) * 255 / (2 * kSize - 2);
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<png_byte>(tint[c] + (255 - tint[c]) * fade / 255);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // The close stands first so that it happens even when nothing was written, and its result counts
  // because buffered bytes may reach the disk only now.
  return std::fclose(file) == 0 && written;
}

nlohmann::ordered_json packageFile(const SamplePackage& package) {
  const std::string folder = packageFolder(package);
  return {
      {"Package",
       {{"ID", package.id},
        {"Title", package.title},
        {"Description", package.description},
        {"Publisher", "Quarel samples"},
        {"_Date", "2026-12-19"},
        {"ImageID", package.id + "-preview"},
        {"Version", "1"},
        {"Likes", 3},
        {"Downloads", 12},
        {"Tags", {"sample"}},
        {"ResourcesID", {package.id + "-scene", package.id + "-preview"}}}},
      {"Resources",
       {{{"Type", "vrzel"},
         {"ID", package.id + "-scene"},
         {"Version", "1"},
         {"Link", folder + "/" + package.sceneSample}},
        {{"Type", "png"}, {"ID", package.id + "-preview"}, {"Version", "1"}, {"Link", folder + "/preview.png"}}}},
  };
}

} // namespace

bool writeSampleShowRoom(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path root = folder / "ShowRoom";
  nlohmann::ordered_json sharedFolders = nlohmann::ordered_json::array();
  nlohmann::ordered_json packageIds = nlohmann::ordered_json::array();
  for (const SamplePackage& package : samplePackages()) {
    // The double braces make an object with the key Path; a single pair would be added as an array
    // of two strings.
    sharedFolders.push_back({{"Path", package.id}});
    packageIds.push_back(package.id);
  }
  const nlohmann::ordered_json folderList = {{"Folders",
                                              {{{"Path", "Local Catalogs"}, {"Folders", {{{"Path", kCatalogGuid}}}}},
                                               {{"Path", "Shared Packages"}, {"Folders", sharedFolders}}}}};
  const nlohmann::ordered_json catalog = {
      {"GUID", kCatalogGuid},
      {"Packages", packageIds},
      {"Logo Resources", {{"GUID", "sample-logo"}, {"Link", ""}, {"Type", "png"}, {"Version", "1"}}},
      {"StructureVersion", "1"},
      {"Title", "Quarel samples"},
      {"Version", "1"},
      {"VisibleTags", {"sample"}}};

  std::error_code failure;
  const std::filesystem::path catalogFolder = root / "Local Catalogs" / kCatalogGuid;
  // This also creates ShowRoom as a parent folder, which writing tmp.json into it relies on.
  // Folders that already exist are no error.
  std::filesystem::create_directories(catalogFolder, failure);
  if (failure || !writeText(root / "tmp.json", folderList.dump(1, '\t')) ||
      !writeText(catalogFolder / (std::string(kCatalogGuid) + ".json"), catalog.dump(1, '\t'))) {
    error = "cannot write the catalog under " + root.string();
    return false;
  }
  const std::vector<Sample> scenes = sampleScenes();
  for (const SamplePackage& package : samplePackages()) {
    const std::filesystem::path packagePath = root / packageFolder(package);
    std::filesystem::create_directories(packagePath, failure);
    // Stays false when no sample has the wanted file name, so a wrong sceneSample ends in the same
    // error as a failed write.
    bool wroteScene = false;
    for (const Sample& scene : scenes) {
      if (scene.fileName == package.sceneSample)
        wroteScene = writeDocument(scene.document, (packagePath / scene.fileName).string());
    }
    if (failure || !wroteScene ||
        !writeText(packagePath / (package.id + ".json"), packageFile(package).dump(1, '\t')) ||
        !writePreview(packagePath / "preview.png", package.tint)) {
      error = "cannot write the package " + packagePath.string();
      return false;
    }
  }
  return true;
}

} // namespace quarel_scene_writer
