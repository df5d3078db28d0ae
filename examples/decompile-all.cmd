@echo off
rem Decompile every IGB file named in Texmonger.cfg, each beside its IGB file:
rem a ragb line gives NAME.bmp, the others NAME.dds.
setlocal EnableDelayedExpansion
set failed=
for /f "usebackq tokens=1,2" %%i in ("Texmonger.cfg") do (
    set image=%%~dpni.dds
    if /i "%%j"=="ragb" set image=%%~dpni.bmp
    Texmonger.exe -xdds "%%i" "!image!" <nul | findstr /b /c:"Decompiled " >nul || set failed=!failed! %%i
)
if defined failed (echo Failed:!failed!) else (echo All decompiled)
