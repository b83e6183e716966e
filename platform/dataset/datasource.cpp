/*
 * Passes a table's events on to the controls and window handlers that listen to a data source.
 * SetDataSet registers the source with the table, whose notify then calls dataEvent; that runs the
 * listeners through tell and afterwards the OnStateChange or OnDataChange handler that fits the
 * event. A disabled source drops events in dataEvent, but switching it and destroying it go
 * straight to tell, so listeners hear of those regardless.
 */
#include "platform/dataset/dataset.h"

#include <vector>

namespace kemto::dataset {

TDataSource::~TDataSource()
{
    try {
        tell(TDataEvent::SourceDestroyed, nullptr);
    } catch (...) {
        // Nothing may stop a source from going away.
    }
    // Detached last, so a listener handling SourceDestroyed can still reach the table through the
    // source.
    if (dataSet_)
        dataSet_->detachSource(this);
}

void TDataSource::SetDataSet(TTable* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->detachSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachSource(this);
    dataEvent(TDataEvent::ActiveChange, nullptr);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Told even when switched off, so that controls blank themselves.
    tell(TDataEvent::ActiveChange, nullptr);
    if (OnStateChange)
        OnStateChange(*this);
    if (enabled_ && dataSet_ && dataSet_->Active() && OnDataChange)
        OnDataChange(*this, nullptr);
}

TDataSetState TDataSource::State() const
{
    // A disabled source reports dsInactive even over an open table.
    if (!dataSet_ || !enabled_)
        return TDataSetState::dsInactive;
    return dataSet_->State();
}

TDataSource::ListenerId TDataSource::AddListener(Listener listener)
{
    const ListenerId id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void TDataSource::RemoveListener(ListenerId id) { listeners_.erase(id); }

// Walks a list of ids taken beforehand, so listeners may add or remove entries while they run: one
// removed meanwhile is skipped, one added waits for the next event.
void TDataSource::tell(TDataEvent event, TField* field)
{
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& [id, fn] : listeners_)
        ids.push_back(id);
    for (ListenerId id : ids) {
        const auto it = listeners_.find(id);
        if (it == listeners_.end())
            continue;
        // A copy: the listener may remove itself while it runs.
        const Listener fn = it->second;
        fn(event, field);
    }
}

// Listeners (controls, detail tables) first, then the window's handlers.
void TDataSource::dataEvent(TDataEvent event, TField* field)
{
    if (!enabled_)
        return;
    tell(event, field);
    switch (event) {
    case TDataEvent::ActiveChange:
        if (OnStateChange)
            OnStateChange(*this);
        if (dataSet_ && dataSet_->Active() && OnDataChange)
            OnDataChange(*this, nullptr);
        break;
    case TDataEvent::StateChange:
        if (OnStateChange)
            OnStateChange(*this);
        break;
    case TDataEvent::DataSetChange:
    case TDataEvent::Scroll:
        if (OnDataChange)
            OnDataChange(*this, nullptr);
        break;
    case TDataEvent::RecordChange:
        if (OnDataChange)
            OnDataChange(*this, field);
        break;
    case TDataEvent::SourceDestroyed: break;
    }
}

} // namespace kemto::dataset
