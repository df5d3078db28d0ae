@echo off
rem Decompiles every texture that Texmonger.cfg names to the image its line names.
rem Double-click it in the Texmonger folder, or in the examples folder inside it.
setlocal
cd /d "%~dp0"
if exist "..\Texmonger.cfg" cd ..
set "exe=%~dp0Texmonger.exe"
if not exist "%exe%" set "exe=%~dp0..\Texmonger.exe"
"%exe%" -xdds --all
set status=%errorlevel%
pause
exit /b %status%
