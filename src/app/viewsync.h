#pragma once

namespace norvast {

class TextView;

// Keeps the two views moving together: input that reaches one is handed to the other too.
class ViewSync {
public:
    ViewSync(TextView& preFile, TextView& postFile);
    ~ViewSync();
};

}  // namespace norvast
