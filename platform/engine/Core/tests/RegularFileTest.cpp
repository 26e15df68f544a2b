/*
 * Checks reading files under a size limit without getting stuck on things that are not regular
 * files. The fixture gives each test a folder with a ten-byte file and a named pipe and removes it
 * afterwards. The tests cover the one-call reader and the open-file class, including who owns the
 * descriptor.
 */
#include "CoreMinimal.h"
#include "HAL/RegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class RegularFileTest : public ::testing::Test
{
protected:
	// Its own folder: CTest runs the cases of the fixture as processes at once.
	std::filesystem::path Folder = std::filesystem::temp_directory_path() /
		("regular_file_test_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
	std::filesystem::path TenBytes = Folder / "ten-bytes.txt";
	std::filesystem::path Fifo = Folder / "pipe.txt";

	void SetUp() override
	{
		std::filesystem::create_directories(Folder);
		std::ofstream(TenBytes, std::ios::binary) << "0123456789";
		// mkfifo fails if the name exists, so a pipe left in the folder by an earlier run is
		// removed first.
		std::filesystem::remove(Fifo);
		ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
	}
	void TearDown() override { std::filesystem::remove_all(Folder); }
};

TEST_F(RegularFileTest, ReadsOnlyRegularFilesWithinTheBoundAndNeverWaits)
{
	struct FCase
	{
		std::string Path;
		int64_t MaxBytes;
		ERegularFileProblem Problem;
	};
	// The bound is inclusive: ten bytes pass at 10 and fail at 9. A path that leads through a file
	// as if it were a folder counts as missing.
	const FCase Cases[] = {
		{TenBytes.string(), 10, ERegularFileProblem::None},
		{TenBytes.string(), 9, ERegularFileProblem::TooLarge},
		{Folder.string(), 1 << 20, ERegularFileProblem::NotARegularFile},
		// Would block forever if opened for reading the usual way.
		{Fifo.string(), 1 << 20, ERegularFileProblem::NotARegularFile},
		// Would never end if read.
		{"/dev/zero", 1 << 20, ERegularFileProblem::NotARegularFile},
		{(Folder / "missing.txt").string(), 1 << 20, ERegularFileProblem::Missing},
		{(TenBytes / "below-a-file").string(), 1 << 20, ERegularFileProblem::Missing},
	};
	for (const FCase& Case : Cases)
	{
		// The starting text shows that a failed read leaves the caller's string alone.
		std::string Bytes = "untouched";
		EXPECT_EQ(ReadRegularFile(Case.Path.c_str(), Case.MaxBytes, Bytes), Case.Problem) << Case.Path << " " << Case.MaxBytes;
		EXPECT_EQ(Bytes, Case.Problem == ERegularFileProblem::None ? "0123456789" : "untouched") << Case.Path;
	}
}

TEST_F(RegularFileTest, AFileLongerThanItsOpeningSizeIsReadToItsEndOrRefusedAtTheBound)
{
	// Such files report a size of 0 when opened and hold text all the same,
	// as a file that grows while it is read does.
	const char* Grown = "/proc/self/status";
	std::string Whole;
	ASSERT_EQ(ReadRegularFile(Grown, 1 << 20, Whole), ERegularFileProblem::None);
	EXPECT_GT(Whole.size(), 64u);
	std::string Bounded;
	// The size at opening gives no warning here, so the limit has to be applied to the bytes as
	// they are read.
	EXPECT_EQ(ReadRegularFile(Grown, 64, Bounded), ERegularFileProblem::TooLarge);
	EXPECT_TRUE(Bounded.empty());
}

TEST_F(RegularFileTest, AnOpenFileHandsItsDescriptorOverOrFillsAByteArray)
{
	FRegularFile File(TenBytes.string());
	ASSERT_TRUE(File.IsOpen());
	EXPECT_EQ(File.GetSize(), 10);
	TArray<uint8> Bytes;
	ASSERT_EQ(File.ReadAllToArray(10, Bytes), ERegularFileProblem::None);
	ASSERT_EQ(Bytes.Num(), 10);
	EXPECT_EQ(Bytes[9], '9');
	// Release passes ownership on: the object forgets the descriptor and the caller must close it.
	// The read comes first because the object has no descriptor afterwards.
	const int Descriptor = File.Release();
	EXPECT_GE(Descriptor, 0);
	EXPECT_EQ(File.GetDescriptor(), -1);
	EXPECT_EQ(::close(Descriptor), 0) << "the descriptor stayed open for its new owner";

	FRegularFile Pipe(Fifo.string());
	// A refused path leaves the object without a descriptor, so there is nothing to release.
	EXPECT_EQ(Pipe.GetProblem(), ERegularFileProblem::NotARegularFile);
	EXPECT_EQ(Pipe.GetDescriptor(), -1);
}
}
