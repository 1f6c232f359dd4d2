// A cross-page seal's cut: its picture in pieces, one share per page of the
// active document, held by the controller until they are stamped.
#pragma once

class CImage;

// Cuts the picture into cross-page pieces and hands them to the controller.
// False when the picture cannot be cut for the document's pages (too many
// pages for its width): prompt 5 has been shown and no piece is held.
bool SplitPagingSealPicture(const CImage& picture);
