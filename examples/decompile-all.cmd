@echo off
rem Decompile every texture that Texmonger.cfg names: into the image that its line names,
rem or beside its IGB file (NAME.bmp for a ragb, bgra or bgr line, NAME.dds for the others).
setlocal
rem Texmonger.cfg is UTF-8: read it as UTF-8, and give the console its code page back after.
for /f "tokens=2 delims=:" %%c in ('chcp') do set oldcp=%%c
chcp 65001 >nul
set failed=
set run=%TEMP%\texmonger-%RANDOM%.txt
for /f "usebackq tokens=1,2,*" %%i in ("Texmonger.cfg") do call :line "%%i" "%%j" %%k
del "%run%" 2>nul
chcp %oldcp% >nul
if defined failed (echo Failed:%failed%) else (echo All decompiled)
goto :eof

rem One line of Texmonger.cfg: its IGB name, its format, then the rest of its words.
:line
if "%~2"=="" goto :eof
set image=%~dpn1.dds
if /i "%~2"=="ragb" set image=%~dpn1.bmp
if /i "%~2"=="bgra" set image=%~dpn1.bmp
if /i "%~2"=="bgr" set image=%~dpn1.bmp
call :named %*
if defined named set image=%named%
Texmonger.exe -xdds "%~1" "%image%" <nul >"%run%"
for /f "usebackq tokens=1" %%o in ("%run%") do if "%%o"=="Decompiled" goto :eof
set failed=%failed% %~1
<nul set /p "=Failed: %~1 to %image%"
type "%run%"
goto :eof

rem The image that a line names: its last word, after a word that is a dot.
:named
set named=
:next
if "%~2"=="" goto :eof
if "%~1"=="." if "%~3"=="" set named=%~2
shift
goto next
