/*
 * Runs preview decoding on a small pool of threads fed by one queue. Request appends to the queue;
 * a worker in Work takes the front entry, or Finish pulls its own entry out, and both decode
 * through Run. One mutex guards the queue, the counters and each request's state, and one
 * condition variable announces new work, finished work and shutdown.
 */
#include "MobileShowRoom/ShowRoomPreviewDecoder.h"

#include "IImageWrapperModule.h"

#include <algorithm>

bool FShowRoomPreviewRequest::IsDone() const
{
	// Run stores the pixels before it sets Done under this mutex, so a caller that sees Done can
	// read them without a lock.
	std::lock_guard<std::mutex> Lock(FShowRoomPreviewDecoder::Get().Mutex);
	return State == EState::Done;
}

FShowRoomPreviewDecoder& FShowRoomPreviewDecoder::Get()
{
	static FShowRoomPreviewDecoder Decoder;
	return Decoder;
}

// An image wrapper module of the decoder's own: the module manager unloads
// its modules when the engine exits, which may be while a preview decodes,
// and is not shared with other threads anyway.
FShowRoomPreviewDecoder::FShowRoomPreviewDecoder()
	: OwnModule(IImageWrapperModule::CreateModuleInstance()), Module(static_cast<IImageWrapperModule&>(*OwnModule))
{
}

FShowRoomPreviewDecoder::~FShowRoomPreviewDecoder()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Set under the lock so that no worker can miss it between testing its condition and going
		// to sleep. Decodes under way still finish before the joins return.
		bStopping = true;
		Waiting.clear();
	}
	Changed.notify_all();
	for (std::thread& Thread : Threads) Thread.join();
}

std::shared_ptr<FShowRoomPreviewRequest> FShowRoomPreviewDecoder::Request(const FString& Path, const FIntPoint& MaxSize)
{
	auto Made = std::make_shared<FShowRoomPreviewRequest>();
	Made->Path = Path;
	Made->MaxSize = MaxSize;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (Threads.empty()) StartThreads();
		Waiting.push_back(Made);
	}
	Changed.notify_all();
	return Made;
}

void FShowRoomPreviewDecoder::StartThreads()
{
	// A few: decoding is the work, and the game thread keeps a core of its own.
	const unsigned Cores = std::thread::hardware_concurrency();
	// 8 cores give 4 threads, 3 give 2, and 1 or an unknown count (0) gives 1.
	const unsigned Count = std::max(1u, std::min(4u, Cores > 1 ? Cores - 1 : 1u));
	for (unsigned Index = 0; Index < Count; ++Index) Threads.emplace_back([this] { Work(); });
}

void FShowRoomPreviewDecoder::Work()
{
	std::unique_lock<std::mutex> Lock(Mutex);
	for (;;)
	{
		Changed.wait(Lock, [this] { return bStopping || !Waiting.empty(); });
		if (bStopping) return;
		// The copied pointer keeps the request alive even if its tile lets go of it during the
		// decode.
		const std::shared_ptr<FShowRoomPreviewRequest> Next = Waiting.front();
		Waiting.pop_front();
		Run(*Next, Lock);
	}
}

void FShowRoomPreviewDecoder::Run(FShowRoomPreviewRequest& Request, std::unique_lock<std::mutex>& Lock)
{
	// Entered with the lock held and the request already out of the queue. Running is set before
	// the unlock, so Finish waits for this decode and does not start a second one.
	Request.State = FShowRoomPreviewRequest::EState::Running;
	++Running;
	Lock.unlock();
	FShowRoomPreviewPixels Pixels;
	const bool bDecoded = ShowRoomPreviewImage::Decode(Module, Request.Path, Request.MaxSize, Pixels);
	Lock.lock();
	Request.Pixels = std::move(Pixels);
	Request.bDecoded = bDecoded;
	Request.State = FShowRoomPreviewRequest::EState::Done;
	--Running;
	Changed.notify_all();
}

void FShowRoomPreviewDecoder::Finish(const std::shared_ptr<FShowRoomPreviewRequest>& Request)
{
	if (!Request) return;
	std::unique_lock<std::mutex> Lock(Mutex);
	if (Request->State == FShowRoomPreviewRequest::EState::Waiting)
	{
		// The state test and the removal happen under one lock, so no worker can take the request
		// in between.
		Waiting.erase(std::remove(Waiting.begin(), Waiting.end(), Request), Waiting.end());
		Run(*Request, Lock);
		return;
	}
	Changed.wait(Lock, [&] { return Request->State == FShowRoomPreviewRequest::EState::Done; });
}

void FShowRoomPreviewDecoder::Forget(const std::shared_ptr<FShowRoomPreviewRequest>& Request)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// A request that is running or done is no longer queued, so this leaves it alone.
	Waiting.erase(std::remove(Waiting.begin(), Waiting.end(), Request), Waiting.end());
}

void FShowRoomPreviewDecoder::WaitForAll()
{
	std::unique_lock<std::mutex> Lock(Mutex);
	Changed.wait(Lock, [this] { return Waiting.empty() && Running == 0; });
}
