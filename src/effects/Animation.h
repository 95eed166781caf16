// The timed animation of the transform page's "<<" and ">>" buttons: the
// view's transform runs from one end of its progress to the other over the
// duration in the page's box, paced by the millisecond clock, optionally
// bouncing back and forth until the space key is pressed.
#pragma once

class CTransformPageLink;
class CTavrinView;

// start 0 animates forward from 0 to 1, start 1 backward (any start above
// 0.5 counts as backward). Returns when the last cycle has ended; input is
// not handled meanwhile, only the space key's state is read.
void Animate(CTransformPageLink& page, CTavrinView& view, float start);
