// The cat window: the client area of the main window, where the cat runs
// while the window is shown. A left click sets off the droppings, a right
// click opens the cat's menu, Track switches the trail. It draws nothing when
// painted: the cat is drawn by the ticks and the background by the erase
// handler.
//
// The background is an optional picture centred on a grey field. The window
// owns the picture and the palette made from it; reading and drawing the
// picture are CDIB's, and which file to show is the application's (its
// picture path and display switch).
#pragma once

#include <memory>
#include <string>

#include "app/purrl_app.h"
#include "picture/background_target.h"
#include "picture/dib_palette.h"
#include "picture/picture_file.h"
#include "platform/window/view.h"

class CPurrlView : public platform::window::View, public CBackgroundTarget {
public:
    // Loads the background picture from the application's picture path, so
    // that it is ready before the window's first erase (the window is made
    // here, hidden, and first painted when the frame shows it).
    explicit CPurrlView(CPurrlApp& app);
    // Frees the picture and its palette with the window.
    ~CPurrlView() override;

    void OnCatTrack();
    void OnUpdateCatTrack(platform::window::CCmdUI* pCmdUI);
    void OnCatSettings();

    // Loads the picture file at `path` and makes its palette. With
    // `recordOpened`, a file that opens records its full path as the
    // application's picture path, even when it then turns out not to be a
    // picture. Expects no picture held.
    void LoadBackground(const std::string& path, bool recordOpened = true);
    // Shows the picture at `path` instead of the current one (also when it
    // is the same file: it is read again) and repaints the whole window.
    void SetBackground(const std::string& path) override;
    // The same, and `path` as given becomes the application's picture path,
    // whether or not the file opens.
    void KeepBackground(const std::string& path) override;
    // Realises the picture's palette in a context of this window; returns
    // how many system palette entries changed.
    int RealizePicturePalette(BOOL forceBackground);

    // Activation: the picture's palette goes to the foreground. The window
    // layer has no activation or palette notifications for views, so only
    // SetBackground calls these; on a true-colour display neither changes a
    // pixel, and every erase draws the picture in its own colours anyway.
    void OnActivateView(BOOL bActivate, platform::window::View* pActivateView,
                        platform::window::View* pDeactiveView);
    int OnQueryNewPalette();
    void OnPaletteChanged(const platform::window::Window* pFocusWnd);

    CDIB* GetPicture() const { return m_pPicture.get(); }
    CDIBPalette* GetPalette() const { return m_pPalette.get(); }

    // The grey of the field around the background picture.
    static constexpr COLORREF kFieldGrey = 0x00C0C0C0;
    // WM_PALETTECHANGED, sent to the main window after a foreground realise.
    static constexpr UINT kPaletteChanged = 0x0311;

protected:
    void OnTimer(UINT nIDEvent) override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnRButtonDown(UINT nFlags, POINT point) override;
    BOOL OnEraseBkgnd(gdi::DC* pDC) override;
    void OnPaint(gdi::DC* pDC) override;
    void OnDraw(gdi::DC* pDC);

private:
    void FreeBackground();
    void ShowBackground(const std::string& path, bool recordOpened);

    CPurrlApp& m_app;
    // The picture shown, or none; its palette exists only with a picture.
    std::unique_ptr<CDIB> m_pPicture;
    std::unique_ptr<CDIBPalette> m_pPalette;
};
