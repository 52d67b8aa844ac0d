// The picture file dialogs: file dialogs whose filter offers every registered picture format.
#pragma once

#include "Dialogs.h"
#include "Pictures.h"

namespace tarvex {

class TOpenPictureDialog : public TOpenDialog {
public:
    explicit TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
        SetFilter(TPicture::GraphicFilter(GraphicClassOf<TGraphic>()));
    }
};

class TSavePictureDialog : public TSaveDialog {
public:
    explicit TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
        SetFilter(TPicture::GraphicFilter(GraphicClassOf<TGraphic>()));
    }
};

}  // namespace tarvex
