@echo off
rem Compile every image back into the IGB file that Texmonger.cfg names for it.
setlocal EnableDelayedExpansion
set failed=
for /f "usebackq tokens=1,2" %%i in ("Texmonger.cfg") do (
    set image=%%~dpni.dds
    if /i "%%j"=="ragb" set image=%%~dpni.bmp
    Texmonger.exe "%%i" "!image!" <nul | findstr /b /c:"Compiled " >nul || set failed=!failed! %%i
)
if defined failed (echo Failed:!failed!) else (echo All compiled)
