#pragma once

// A handler's answer to an input event: handled or not, and whether the
// mouse capture is released.
class FReply
{
public:
	static FReply Handled() { return FReply(true); }
	static FReply Unhandled() { return FReply(false); }

	FReply& ReleaseMouseCapture()
	{
		bReleaseMouseCapture = true;
		return *this;
	}
	bool IsEventHandled() const { return bHandled; }

private:
	explicit FReply(bool bInHandled) : bHandled(bInHandled) {}
	bool bHandled;
	bool bReleaseMouseCapture = false;
};
