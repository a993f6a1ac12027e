// The dialog that chooses a document's clipping path, with its flatness and fill rule.
#pragma once

namespace kv {

class CKVDialogPoser;
class TImageView;

void RegisterClippingPathDialog();
// Posts the choice.
void ClippingPathDialog(TImageView& view, CKVDialogPoser& poser);

}  // namespace kv
