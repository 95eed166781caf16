// Run, pause, stop, state, position, stop time and rate of the real graph.
//
// "Stopped" is a paused pipeline at position 0 with the first picture
// prerolled: the product expects the first frame on screen after a stop.
// A frame step arrives as put_StopTime(position + 1/30), Run, Pause: a Run
// from pause whose stop time lies within one and a half frames is carried
// out as a one-buffer step event instead (a seek with a one-frame segment
// fails on MPEG program streams), and the Pause that follows only ends it.
// A stop time further away becomes the stop of the playing segment, so the
// medium ends there with EC_COMPLETE.
#include "platform/media/GstGraph.h"

#include "platform/media/GstSupport.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace platform::media {

namespace {
constexpr long kStateInfiniteMs = 5000;
constexpr long kStepMs = 1000;
constexpr double kStepReach = 1.5;  // frames
constexpr double kTrickRate = 4.0;
constexpr double kMinRate = 0.01;
}  // namespace

void GstGraph::ShowOnStateChange() {
    m_visible = true;
    if (m_widget && m_widget->parentWidget()) m_widget->show();
}

bool GstGraph::AtEnd() {
    std::lock_guard lock(m_bus->lock);
    return m_bus->eos;
}

void GstGraph::ForgetEnd() {
    std::lock_guard lock(m_bus->lock);
    m_bus->eos = false;
    m_bus->completed = false;
    m_endValue = -1;
}

HRESULT GstGraph::Seek(double start) {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    int flags = GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE;
    // Fast playback decodes key frames only and leaves sound out; without
    // this, very high rates with tempo correction can stall.
    if (m_rate > kTrickRate) flags |= GST_SEEK_FLAG_TRICKMODE | GST_SEEK_FLAG_TRICKMODE_NO_AUDIO;
    const GstSeekType stopType = m_segmentStop >= 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE;
    const gint64 stop = m_segmentStop >= 0 ? ClockFromSeconds(m_segmentStop + m_startOffset) : GST_CLOCK_TIME_NONE;
    ForgetEnd();
    {
        std::lock_guard lock(m_bus->lock);
        m_bus->asyncDone = false;
    }
    if (!gst_element_seek(m_playbin, m_rate, GST_FORMAT_TIME, static_cast<GstSeekFlags>(flags), GST_SEEK_TYPE_SET,
                          ClockFromSeconds(std::max(0.0, start)), stopType, stop)) {
        LOG_WARNING("media", "the seek to %.3f s (rate %g) was refused", start, m_rate);
        return E_FAIL;
    }
    m_lastPosition = std::max(0.0, start);
    m_seekTarget = m_lastPosition;
    return S_OK;
}

HRESULT GstGraph::Run() {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    if (m_state == State_Running) return S_OK;
    const double position = QueryPosition();
    const double duration = QueryDuration();
    const bool stopInside = m_stopTime >= 0 && (duration <= 0 || m_stopTime < duration);
    if (stopInside && HasVideo() && m_stopTime > position &&
        m_stopTime - position <= kStepReach * FrameDuration() && !AtEnd()) {
        {
            std::lock_guard lock(m_bus->lock);
            m_bus->stepDone = false;
        }
        if (!gst_element_send_event(m_playbin, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE))) {
            LOG_WARNING("media", "the frame step was refused");
            return E_FAIL;
        }
        m_stepping = true;
        m_state = State_Running;
        ShowOnStateChange();
        return S_OK;
    }
    const double wantedStop = stopInside ? m_stopTime : -1;
    if (wantedStop != m_segmentStop) {
        m_segmentStop = wantedStop;
        const HRESULT hr = Seek(position);
        if (FAILED(hr)) return hr;
    }
    {
        std::lock_guard lock(m_bus->lock);
        m_bus->completed = m_bus->eos;
        m_bus->aborted = false;
    }
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    platform::MarkStartup("playing");
    m_state = State_Running;
    ShowOnStateChange();
    return S_OK;
}

HRESULT GstGraph::Pause() {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    if (m_stepping) {
        m_stepping = false;
        m_state = State_Paused;
        if (!WaitBus(kStepMs, [](BusState& b) { return b.stepDone || b.eos; }))
            LOG_WARNING("media", "the frame step did not finish in time");
        return S_OK;
    }
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    m_state = State_Paused;
    ShowOnStateChange();
    return S_OK;
}

HRESULT GstGraph::Stop() {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    m_stepping = false;
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    m_state = State_Stopped;
    return Seek(0);
}

HRESULT GstGraph::GetState(LONG msTimeout, OAFilterState* state) {
    if (!state) return E_POINTER;
    *state = m_state;
    if (!m_playbin || m_stepping) return S_OK;
    const long bound = msTimeout < 0 ? kStateInfiniteMs : msTimeout;
    const GstStateChangeReturn ret =
        gst_element_get_state(m_playbin, nullptr, nullptr, static_cast<GstClockTime>(bound) * GST_MSECOND);
    if (ret == GST_STATE_CHANGE_ASYNC) return VFW_S_STATE_INTERMEDIATE;
    if (ret == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    return S_OK;
}

double GstGraph::QueryDuration() {
    // While a seek re-prerolls, a parser may answer with a rough estimate
    // from the bit rate; the demuxer's figure, read right after opening, is
    // the truer one. A file does not get shorter, so the largest answer
    // for the open medium stands.
    gint64 value = 0;
    if (m_playbin && gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &value) && value > 0)
        m_duration = std::max(m_duration, SecondsFromClock(value));
    return m_duration;
}

double GstGraph::QueryPosition() {
    gint64 value = 0;
    if (!m_playbin || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &value) || value < 0)
        return m_lastPosition;
    if (m_seekTarget >= 0 && std::llabs(value - ClockFromSeconds(m_seekTarget)) < GST_USECOND) {
        m_lastPosition = m_seekTarget;
    } else {
        m_seekTarget = -1;
        m_lastPosition = std::max(0.0, SecondsFromClock(value) - m_startOffset);
    }
    return m_lastPosition;
}

double GstGraph::EndValue() {
    if (m_endValue < 0) {
        // Ended at a stop time: that is where the medium stands. Otherwise the
        // duration estimate and the last position may disagree either way; the
        // larger is the truer length.
        m_endValue = m_segmentStop >= 0 ? m_segmentStop : std::max(QueryDuration(), QueryPosition());
    }
    return m_endValue;
}

HRESULT GstGraph::get_Duration(REFTIME* length) {
    if (!length) return E_POINTER;
    if (!m_playbin) return VFW_E_WRONG_STATE;
    *length = AtEnd() && m_segmentStop < 0 ? EndValue() : QueryDuration();
    return S_OK;
}

HRESULT GstGraph::get_CurrentPosition(REFTIME* time) {
    if (!time) return E_POINTER;
    if (!m_playbin) return VFW_E_WRONG_STATE;
    *time = AtEnd() ? EndValue() : QueryPosition();
    return S_OK;
}

HRESULT GstGraph::put_CurrentPosition(REFTIME time) {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    if (!std::isfinite(time)) return E_INVALIDARG;
    m_stepping = m_stepping && m_state == State_Running;
    return Seek(time);
}

HRESULT GstGraph::get_StopTime(REFTIME* time) {
    if (!time) return E_POINTER;
    if (!m_playbin) return VFW_E_WRONG_STATE;
    *time = m_stopTime >= 0 ? m_stopTime : QueryDuration();
    return S_OK;
}

HRESULT GstGraph::put_StopTime(REFTIME time) {
    if (!m_playbin) return VFW_E_WRONG_STATE;
    if (!std::isfinite(time) || time < 0) return E_INVALIDARG;
    const double duration = QueryDuration();
    m_stopTime = duration > 0 && time >= duration ? -1 : time;
    // While playing the new end applies at once; otherwise at the next Run.
    if (m_state == State_Running && !m_stepping && m_stopTime != m_segmentStop) {
        m_segmentStop = m_stopTime;
        return Seek(QueryPosition());
    }
    return S_OK;
}

HRESULT GstGraph::get_PrerollTime(REFTIME* time) {
    if (!time) return E_POINTER;
    *time = 0;
    return S_OK;
}

HRESULT GstGraph::put_Rate(double rate) {
    if (!std::isfinite(rate) || rate < kMinRate) return E_INVALIDARG;
    if (rate == m_rate) return S_OK;
    const double previous = m_rate;
    m_rate = rate;
    if (!m_playbin) return S_OK;
    const HRESULT hr = Seek(AtEnd() ? EndValue() : QueryPosition());
    if (FAILED(hr)) m_rate = previous;
    return hr;
}

HRESULT GstGraph::get_Rate(double* rate) {
    if (!rate) return E_POINTER;
    *rate = m_rate;
    return S_OK;
}

}  // namespace platform::media
