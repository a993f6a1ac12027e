// The editor of one transfer function: a field for each point, and a plot on which the points are dragged.
#pragma once

#include "color/model/TransferRecord.h"
#include "dialogs/Fields.h"
#include "framework/views/BufferedView.h"

namespace kv {

class TTransferPlot : public TBufferedView {
public:
    void CompleteSetup() override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    void SetPoint(int point, int value);

private:
    Point PlaceOf(int input, int output) const;
    int NearestPoint(int h) const;
    int ValueAt(int point, VPoint pointer) const;

    TransferRecord record;
    Point plotOrigin;
};

class TTransferCluster : public TCluster {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    void SetRecord(const TransferRecord& record);
    TransferRecord GetRecord() const;

    void SetPoint(int point, int value);
    void SelectPoint(int point) { fields[point]->SelectAll(); }

private:
    int ValueOfField(int point) const;

    TTransferPlot* plot = nullptr;
    std::array<TFixedPoint*, TransferRecord::kPointCount> fields{};
};

}  // namespace kv
