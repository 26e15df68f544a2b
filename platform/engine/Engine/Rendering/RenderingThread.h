#pragma once

// The render thread and the render command queue.
//
// Two modes: immediate (the default) runs every render command at once on
// the thread that enqueues it; threaded (after StartRenderingThread) hands
// commands to one render thread that runs them in order. Either way every
// command that runs is recorded under its name (RenderCommandLog.h).
//
//   ENQUEUE_RENDER_COMMAND(ReleaseMyBuffer)([Buffer](FRHICommandListImmediate& RHICmdList) { ... });
//   ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ReleaseMyBuffer, FMyBuffer*, Buffer, Buffer,
//       { Buffer->ReleaseResource(); delete Buffer; });
//
// The code block of the UNIQUE forms sees its parameters by name and
// RHICmdList; commas inside it need no extra parentheses.

#include "CoreMinimal.h"
#include "Rendering/RHICommandList.h"

#include <type_traits>
#include <utility>

// True while a render thread runs the render commands.
extern bool GIsThreadedRendering;
// The game thread: the thread that started the program, unless the engine
// loop says otherwise.
extern bool GIsGameThreadIdInitialized;
extern uint32 GGameThreadId;

bool IsInGameThread();
// The calling thread is the game thread from now on (a program whose engine
// loop runs beside the main thread's window says so on its game thread).
void MarkCurrentThreadAsGameThread();
// True on the render thread, and on any thread while rendering is not
// threaded (render work then runs where it is asked for).
bool IsInRenderingThread();

// Starts the render thread (threaded mode); nothing when it runs already.
void StartRenderingThread();
// Runs what is queued, stops the render thread and returns to immediate mode.
void StopRenderingThread();
// Waits until every render command enqueued so far has run. Nothing to do
// in immediate mode or on the render thread itself.
void FlushRenderingCommands();

namespace StandIn
{
using FRenderCommandWork = TFunction<void(FRHICommandListImmediate&)>;

// Runs Work now (on the render thread, or anywhere in immediate mode) or
// queues it for the render thread. Detail is kept with the record.
void EnqueueRenderCommand(const TCHAR* Name, FRenderCommandWork Work, const TCHAR* Detail = TEXT(""));

struct FRenderCommandEnqueuer
{
	const TCHAR* Name;

	template <typename LambdaType>
	void operator()(LambdaType&& Lambda) const
	{
		if constexpr (std::is_invocable_v<LambdaType&, FRHICommandListImmediate&>)
		{
			EnqueueRenderCommand(Name, FRenderCommandWork(std::forward<LambdaType>(Lambda)));
		}
		else
		{
			EnqueueRenderCommand(Name, [Work = std::forward<LambdaType>(Lambda)](FRHICommandListImmediate&) mutable { Work(); });
		}
	}
};
}

#define ENQUEUE_RENDER_COMMAND(TypeName)                                                                                                             \
	::StandIn::FRenderCommandEnqueuer                                                                                                                \
	{                                                                                                                                                \
		TEXT(#TypeName)                                                                                                                              \
	}

#define ENQUEUE_UNIQUE_RENDER_COMMAND(TypeName, ...)                                                                                                 \
	::StandIn::EnqueueRenderCommand(TEXT(#TypeName), []([[maybe_unused]] FRHICommandListImmediate& RHICmdList) mutable { __VA_ARGS__; })

#define ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ...)                                               \
	::StandIn::EnqueueRenderCommand(TEXT(#TypeName),                                                                                                 \
		[ParamName1 = static_cast<ParamType1>(ParamValue1)]([[maybe_unused]] FRHICommandListImmediate& RHICmdList) mutable { __VA_ARGS__; })

#define ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ParamType2, ParamName2, ParamValue2, ...)          \
	::StandIn::EnqueueRenderCommand(TEXT(#TypeName),                                                                                                 \
		[ParamName1 = static_cast<ParamType1>(ParamValue1), ParamName2 = static_cast<ParamType2>(ParamValue2)](                                      \
			[[maybe_unused]] FRHICommandListImmediate& RHICmdList) mutable { __VA_ARGS__; })
