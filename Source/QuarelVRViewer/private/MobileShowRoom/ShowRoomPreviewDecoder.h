#pragma once

// Decodes the package tiles' previews on background threads, so that
// opening a showroom of many packages does not stop the game thread for
// every preview. A tile asks once and looks for the result every frame; a
// tile that needs its preview at once (a hold opens the popup, a test
// checks it) finishes its request: a request not begun is decoded on the
// calling thread, one under way is waited for. Requests begin in the order
// they were made; the result of one does not depend on when or where it ran.

#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "Modules/ModuleInterface.h"
#include "MobileShowRoom/ShowRoomPreviewImage.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IImageWrapperModule;

class FShowRoomPreviewRequest
{
public:
	// Valid once IsDone: the pixels (none when the file gave no image).
	bool IsDone() const;
	const FShowRoomPreviewPixels& GetPixels() const { return Pixels; }
	bool HasImage() const { return bDecoded; }

private:
	friend class FShowRoomPreviewDecoder;
	enum class EState
	{
		Waiting,
		Running,
		Done
	};
	FString Path;
	FIntPoint MaxSize;
	EState State = EState::Waiting;
	bool bDecoded = false;
	FShowRoomPreviewPixels Pixels;
};

class FShowRoomPreviewDecoder
{
public:
	// The process's decoder; its threads start with the first request.
	static FShowRoomPreviewDecoder& Get();
	~FShowRoomPreviewDecoder();

	// Game thread. MaxSize as ShowRoomPreviewImage::Decode takes it.
	std::shared_ptr<FShowRoomPreviewRequest> Request(const FString& Path, const FIntPoint& MaxSize);
	// Returns once the request is done.
	void Finish(const std::shared_ptr<FShowRoomPreviewRequest>& Request);
	// A request nobody waits for any more is not begun.
	void Forget(const std::shared_ptr<FShowRoomPreviewRequest>& Request);
	// Returns once no request is waiting or running.
	void WaitForAll();

private:
	FShowRoomPreviewDecoder();
	void StartThreads();
	void Work();
	void Run(FShowRoomPreviewRequest& Request, std::unique_lock<std::mutex>& Lock);

	std::unique_ptr<IModuleInterface> OwnModule;
	IImageWrapperModule& Module;
	mutable std::mutex Mutex;
	std::condition_variable Changed;
	std::deque<std::shared_ptr<FShowRoomPreviewRequest>> Waiting;
	int32 Running = 0;
	bool bStopping = false;
	std::vector<std::thread> Threads;

	friend class FShowRoomPreviewRequest;
};
