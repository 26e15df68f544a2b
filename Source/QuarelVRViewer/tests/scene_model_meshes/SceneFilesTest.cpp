/*
 * Checks how a scene's file references become paths and which files may be read into memory. One
 * test compares ResolvePath results as exact strings. The other builds a temporary folder with a
 * ten-byte file and a named pipe, and runs ReadRegularFile over them under different byte limits.
 */
#include "QuarelSceneFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace
{
TEST(SceneFiles, RelativePathsAreTakenFromTheSceneFolder)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Folder;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{TEXT("maps/wood.png"), TEXT("/data/scenes/house"), TEXT("/data/scenes/house/maps/wood.png")},
		{TEXT("wood.png"), TEXT("/data/scenes/house/"), TEXT("/data/scenes/house/wood.png")},
		{TEXT("/abs/wood.png"), TEXT("/data/scenes/house"), TEXT("/abs/wood.png")},
		{TEXT("C:/abs/wood.png"), TEXT("/data/scenes/house"), TEXT("C:/abs/wood.png")},
		{TEXT("wood.png"), TEXT(""), TEXT("wood.png")},
		{TEXT(""), TEXT("/data"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(QuarelSceneFiles::ResolvePath(Case.Path, Case.Folder).Equals(Case.Expected, ESearchCase::CaseSensitive))
			<< *FString(Case.Path) << " in " << *FString(Case.Folder);
	}
}

TEST(SceneFiles, OnlyRegularFilesOfBoundedSizeAreRead)
{
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("scene_files_test_" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	const std::filesystem::path File = Folder / "ten-bytes.bin";
	std::ofstream(File, std::ios::binary) << "0123456789";
	const std::filesystem::path Fifo = Folder / "pipe.png";
	// mkfifo fails if the name already exists, so a leftover pipe has to go first.
	std::filesystem::remove(Fifo);
	ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);

	struct FCase
	{
		std::filesystem::path Path;
		int64 MaxBytes;
		bool bRead;
	};
	// The limit is inclusive: ten bytes pass at 10 and fail at 9. A plain blocking open of the
	// pipe would wait for a writer, and this test has none.
	const FCase Cases[] = {
		{File, 10, true},
		{File, 9, false},
		{Folder, 1 << 20, false},
		{Fifo, 1 << 20, false},
		{Folder / "missing.bin", 1 << 20, false},
	};
	for (const FCase& Case : Cases)
	{
		// Seeded with one element, so a refusal leaves a count of 1 and a read gives 10.
		TArray<uint8> Bytes = {42};
		const bool bRead = QuarelSceneFiles::ReadRegularFile(FString(Case.Path.c_str()), Case.MaxBytes, Bytes);
		EXPECT_EQ(bRead, Case.bRead) << Case.Path << " " << Case.MaxBytes;
		EXPECT_EQ(Bytes.Num(), bRead ? 10 : 1) << "a refused file leaves the output alone";
	}
	std::filesystem::remove_all(Folder);
}
}
