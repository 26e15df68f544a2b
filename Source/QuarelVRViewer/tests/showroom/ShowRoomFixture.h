#pragma once

// A fresh folder in the temporary directory as the current directory, so the
// relative data directory "ShowRoom" resolves inside it; tests that need the
// viewer's level open it there.

#include "ViewerLevelFixture.h"
#include "MobileShowRoom/QuarelMobShowRoomCatalog.h"
#include "QuarelViewerGameState.h"
#include "UObject/UObjectGlobals.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ShowRoomFixture : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		Previous = std::filesystem::current_path();
		const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		Root = std::filesystem::temp_directory_path() /
			("quarel_showroom_" + std::to_string(::getpid()) + "_" + Info->test_suite_name() + "_" + Info->name());
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root / "ShowRoom");
		std::filesystem::current_path(Root);
		ShowRoomGameState = NewObject<AQuarelViewerGameState>(GetTransientPackage());
	}
	void TearDown() override
	{
		ViewerLevelTest::TearDown();
		std::filesystem::current_path(Previous);
		std::filesystem::remove_all(Root);
	}

	// Path relative to the fixture folder.
	static void Write(const std::string& Path, const std::string& Text)
	{
		const std::filesystem::path Parent = std::filesystem::path(Path).parent_path();
		if (!Parent.empty()) std::filesystem::create_directories(Parent);
		std::ofstream(Path, std::ios::binary) << Text;
	}
	static std::string Read(const std::string& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		std::stringstream Text;
		Text << In.rdbuf();
		return Text.str();
	}
	static std::string CatalogFile(const std::string& Guid) { return "ShowRoom/Local Catalogs/" + Guid + "/" + Guid + ".json"; }
	static void WriteFolderList(const std::string& SubFolders)
	{
		Write("ShowRoom/tmp.json", R"({"Folders": [{"Path": "Local Catalogs", "Folders": [)" + SubFolders + "]}]}");
	}

	// A store over the fixture with the first catalog active, as the browser sets it up.
	template <class Store = QuarelMobShowRoomCatalog>
	void OpenStore(Store& Catalog)
	{
		Catalog.GameState = ShowRoomGameState;
		const TArray<FShowRoomCatalog> Catalogs = Catalog.GetCatalogs();
		ASSERT_GT(Catalogs.Num(), 0);
		Catalog.SetActiveCatalog(Catalogs[0]);
		Catalog.SetActiveCatalogPath(Catalog.CatalogPaths[0]);
	}

	std::filesystem::path Previous;
	std::filesystem::path Root;
	AQuarelViewerGameState* ShowRoomGameState = nullptr;
};
