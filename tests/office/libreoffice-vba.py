#!/usr/bin/python3
"""Office documents with VBA projects, written and read by LibreOffice through UNO.

    libreoffice-vba.py make FOLDER COPYSTORAGE
        writes FOLDER/lo.xlsm and lo.xls (LibreOffice's own VBA export), and lo.docm, lo.pptm
        and lo.doc: documents LibreOffice wrote, given the project of the workbook (Writer and
        Impress export none), the .doc's through the test tool copystorage
    libreoffice-vba.py modules FILE    opens FILE and prints every module's text as
                                       LibreOffice imported it:  "== NAME" then its code lines
    libreoffice-vba.py expected        prints what `modules` must print for a converted file

Each run starts its own headless LibreOffice with a profile in a temporary folder.
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import uno
from com.sun.star.beans import PropertyValue

# The modules of every fixture: their text, and the text without its comments, line for line.
MODULES = [
    ("Module1",
     'Option Explicit\n'
     'Public Sub Hello() \' greets\n'
     '    Dim s As String\n'
     '    s = "it\'s ""quoted"" \' not a comment" \' but this is\n'
     '    \' a whole-line comment _\n'
     '    continued\n'
     '    Rem stays\n'
     'End Sub\n',
     'Option Explicit\n'
     'Public Sub Hello() \n'
     '    Dim s As String\n'
     '    s = "it\'s ""quoted"" \' not a comment" \n'
     '    \n'
     '\n'
     '    Rem stays\n'
     'End Sub\n'),
    ("Helpers",
     'Function Twice(ByVal n As Long) As Long\n'
     '    Twice = n * 2\n'
     'End Function\n',
     'Function Twice(ByVal n As Long) As Long\n'
     '    Twice = n * 2\n'
     'End Function\n'),
]

# Lines LibreOffice adds when it imports a module, and the attribute lines it drops.
IMPORT_LINES = ("Rem Attribute VBA_ModuleType=", "Option VBASupport 1")


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


@contextlib.contextmanager
def libreoffice():
    profile = tempfile.mkdtemp(prefix="norvast-lo-")
    pipe = "norvast_lo_%d" % os.getpid()
    process = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    try:
        for _ in range(300):
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if process.poll() is not None:
                    raise SystemExit("libreoffice-vba: soffice ended at start")
                time.sleep(0.2)
        else:
            raise SystemExit("libreoffice-vba: soffice did not answer")
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        yield desktop
        with contextlib.suppress(Exception):
            desktop.terminate()
    finally:
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def new_document(desktop, factory):
    return desktop.loadComponentFromURL("private:factory/" + factory, "_blank", 0,
                                        (prop("Hidden", True),))


def store(document, path, filter_name):
    document.storeToURL(url(path), (prop("FilterName", filter_name),))
    document.close(True)


def workbook_with_modules(desktop):
    """A workbook whose Basic library is a VBA project: what LibreOffice exports as one."""
    document = new_document(desktop, "scalc")
    libraries = document.BasicLibraries
    libraries.VBACompatibilityMode = True
    libraries.ProjectName = "Standard"
    library = libraries.getByName("Standard")
    for name, text, _ in MODULES:
        info = uno.createUnoStruct("com.sun.star.script.ModuleInfo")
        info.ModuleType = 1  # a standard module
        library.insertModuleInfo(name, info)
        library.insertByName(name, text)
    return document


# What turns a document LibreOffice wrote into its macro-enabled form: the folder of its main
# part, that part's content type before and after.
MACRO_ENABLED = {
    "docm": ("word", "document.xml",
             b"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
             b"application/vnd.ms-word.document.macroEnabled.main+xml"),
    "pptm": ("ppt", "presentation.xml",
             b"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
             b"application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"),
}


def with_project(plain, project, kind, out):
    """The package `plain` with the VBA project `project` beside its main part."""
    folder, main, plain_type, macro_type = MACRO_ENABLED[kind]
    with zipfile.ZipFile(plain) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "[Content_Types].xml":
                data = data.replace(plain_type, macro_type).replace(
                    b"</Types>",
                    b'<Override PartName="/%s/vbaProject.bin" '
                    b'ContentType="application/vnd.ms-office.vbaProject"/></Types>' % folder.encode())
            elif item.filename == "%s/_rels/%s.rels" % (folder, main):
                data = data.replace(
                    b"</Relationships>",
                    b'<Relationship Id="rIdVba" Type="http://schemas.microsoft.com/office/2006/'
                    b'relationships/vbaProject" Target="vbaProject.bin"/></Relationships>')
            target.writestr(item, data)
        target.writestr(folder + "/vbaProject.bin", project)


def make(folder, copystorage):
    os.makedirs(folder, exist_ok=True)
    plain = {name: os.path.join(folder, "plain." + name) for name in ("docx", "pptx", "doc")}
    with libreoffice() as desktop:
        store(workbook_with_modules(desktop), os.path.join(folder, "lo.xlsm"),
              "Calc MS Excel 2007 VBA XML")
        store(workbook_with_modules(desktop), os.path.join(folder, "lo.xls"), "MS Excel 97")
        store(new_document(desktop, "swriter"), plain["docx"], "MS Word 2007 XML")
        store(new_document(desktop, "simpress"), plain["pptx"], "Impress MS PowerPoint 2007 XML")
        store(new_document(desktop, "swriter"), plain["doc"], "MS Word 97")
    with zipfile.ZipFile(os.path.join(folder, "lo.xlsm")) as workbook:
        project = workbook.read("xl/vbaProject.bin")
    with_project(plain["docx"], project, "docm", os.path.join(folder, "lo.docm"))
    with_project(plain["pptx"], project, "pptm", os.path.join(folder, "lo.pptm"))
    subprocess.run([copystorage, os.path.join(folder, "lo.xls"), "_VBA_PROJECT_CUR", plain["doc"],
                    "Macros", os.path.join(folder, "lo.doc")], check=True)
    for path in plain.values():
        os.remove(path)


def modules(path):
    with libreoffice() as desktop:
        document = desktop.loadComponentFromURL(url(path), "_blank", 0, (prop("Hidden", True),))
        if document is None:
            raise SystemExit("libreoffice-vba: LibreOffice cannot open " + path)
        libraries = document.BasicLibraries
        found = []
        for library_name in libraries.getElementNames():
            libraries.loadLibrary(library_name)
            library = libraries.getByName(library_name)
            for name in library.getElementNames():
                found.append((name, library.getByName(name)))
        document.close(True)
    for name, text in sorted(found):
        print("== " + name)
        lines = [line for line in text.replace("\r\n", "\n").split("\n")
                 if not line.startswith(IMPORT_LINES) and not line.startswith("Attribute VB_")]
        while lines and lines[-1] == "":
            lines.pop()
        for line in lines:
            print(line)


def expected():
    for name, _, converted in sorted(MODULES):
        print("== " + name)
        lines = converted.split("\n")
        while lines and lines[-1] == "":
            lines.pop()
        for line in lines:
            print(line)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "modules":
        modules(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] == "expected":
        expected()
    else:
        sys.exit(__doc__)
